#include "accessibility_check.h"
#include "layout_check.h"
#include "test_registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace qev;
using namespace qev::testsupport;

// The shared accessibility pass reports what it should, and nothing on a sound form.
class AccessibilityCheckTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<QWidget> window() {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("fixtureWindow"));
        new QVBoxLayout(w.get());
        w->resize(400, 300);
        return w;
    }

    static QStringList shownProblems(QWidget *w) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w)) return {QStringLiteral("window not exposed")};
        settleLayout();
        return accessibilityProblems(w);
    }

private Q_SLOTS:
    void aSoundFormHasNoProblems() {
        auto w = window();
        auto *label = new QLabel(QStringLiteral("Mật khẩu"));
        auto *field = new QLineEdit;
        field->setEchoMode(QLineEdit::Password);
        field->setPlaceholderText(QStringLiteral("••••••••"));
        field->setAccessibleDescription(QStringLiteral("Ít nhất 6 ký tự"));
        label->setBuddy(field);
        auto *icon = new QToolButton;
        icon->setToolTip(QStringLiteral("Cài đặt"));
        icon->setAccessibleName(QStringLiteral("Cài đặt"));
        auto *tabs = new QTabBar;
        tabs->addTab(QStringLiteral("Bàn"));
        tabs->addTab(QStringLiteral("Thực đơn"));
        // A row that toggles its check box, around it.
        auto *row = new QWidget;
        row->setCursor(Qt::PointingHandCursor);
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->addWidget(new QCheckBox(QStringLiteral("Ghi nhớ")));
        // Not shown, and disabled: not asked.
        auto *hidden = new QToolButton;
        hidden->hide();
        auto *disabled = new QToolButton;
        disabled->setEnabled(false);
        for (QWidget *child :
             {static_cast<QWidget *>(label), static_cast<QWidget *>(field), static_cast<QWidget *>(icon),
              static_cast<QWidget *>(tabs), row, static_cast<QWidget *>(hidden), static_cast<QWidget *>(disabled)})
            w->layout()->addWidget(child);
        const QStringList problems = shownProblems(w.get());
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));
    }

    void eachFaultIsReported_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("icon button with a tool tip only")
            << "iconButton" << QStringList{"no name: Button (QToolButton#settings)"};
        QTest::newRow("field described by its bullets")
            << "bullets"
            << QStringList{"description says nothing: EditableText \"Mật khẩu\" (QLineEdit#password) \"••••••••\""};
        QTest::newRow("focusable plain widget")
            << "filler" << QStringList{"no name: Client (QWidget#card)", "generic role: Client (QWidget#card)"};
        QTest::newRow("clickable plain widget")
            << "clickable"
            << QStringList{"no name: Client (QWidget#tile)", "generic role: Client (QWidget#tile)",
                           "not reached by Tab: Client (QWidget#tile)"};
        QTest::newRow("button the keyboard cannot reach")
            << "noFocus" << QStringList{"not reached by Tab: Button \"Đóng\" (QPushButton#close)"};
        QTest::newRow("check box whose label is not tied to it")
            << "untiedLabel" << QStringList{"no name: CheckBox (QCheckBox#remember)"};
    }

    void eachFaultIsReported() {
        QFETCH(QString, fault);
        QFETCH(QStringList, expected);
        auto w = window();
        if (fault == "iconButton") {
            auto *button = new QToolButton;
            button->setObjectName(QStringLiteral("settings"));
            button->setToolTip(QStringLiteral("Cài đặt"));
            w->layout()->addWidget(button);
        } else if (fault == "bullets") {
            auto *label = new QLabel(QStringLiteral("Mật khẩu"));
            auto *field = new QLineEdit;
            field->setObjectName(QStringLiteral("password"));
            field->setPlaceholderText(QStringLiteral("••••••••"));
            label->setBuddy(field);
            w->layout()->addWidget(label);
            w->layout()->addWidget(field);
        } else if (fault == "filler") {
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("card"));
            card->setFocusPolicy(Qt::StrongFocus);
            w->layout()->addWidget(card);
        } else if (fault == "clickable") {
            auto *tile = new QWidget;
            tile->setObjectName(QStringLiteral("tile"));
            tile->setCursor(Qt::PointingHandCursor);
            w->layout()->addWidget(tile);
        } else if (fault == "noFocus") {
            auto *button = new QPushButton(QStringLiteral("Đóng"));
            button->setObjectName(QStringLiteral("close"));
            button->setFocusPolicy(Qt::NoFocus);
            w->layout()->addWidget(button);
        } else if (fault == "untiedLabel") {
            auto *box = new QCheckBox;
            box->setObjectName(QStringLiteral("remember"));
            w->layout()->addWidget(box);
            w->layout()->addWidget(new QLabel(QStringLiteral("Ghi nhớ đăng nhập")));
        }
        const QStringList problems = shownProblems(w.get());
        QVERIFY2(problems == expected, qPrintable(accessibilityReport(problems)));
    }
};

QEV_TEST_CLASS(AccessibilityCheckTest)
#include "test_accessibility_check.moc"
