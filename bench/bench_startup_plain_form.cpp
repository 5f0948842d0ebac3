// A second yardstick for bench_startup: the sign-in page's parts (a language button, the title,
// the greeting, two labelled fields, the remember box, the forgotten-password and sign-in buttons,
// with the app's typeface in its four weights) put together with plain Qt Widgets in one window,
// without the application. Qev against this program is what the application adds to the page
// itself: its library, its start-up steps and how it builds and styles the page. With
// QEV_FIRST_PAINT_MARKER set it prints "QEV_FIRST_PAINT <ms>" once its first frame has been drawn,
// then quits.

#include "startup_first_paint.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFont inter(int pixels, QFont::Weight weight) {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel *label(const QString &text, const QFont &font) {
    auto *label = new QLabel(text);
    label->setFont(font);
    return label;
}
} // namespace

int main(int argc, char **argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    QApplication::setFont(inter(14, QFont::Normal));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain form"));

    auto *card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(440);
    auto *column = new QVBoxLayout(card);
    auto *language = new QToolButton;
    language->setText(QStringLiteral("Tiếng Việt"));
    column->addWidget(language, 0, Qt::AlignRight);
    column->addWidget(label(QStringLiteral("Đăng nhập"), inter(24, QFont::Bold)));
    QLabel *greeting = label(QStringLiteral("Chào mừng quay lại! Nhập thông tin để tiếp tục."),
                             inter(12, QFont::Normal));
    greeting->setWordWrap(true);
    column->addWidget(greeting);
    column->addWidget(label(QStringLiteral("Tài khoản"), inter(14, QFont::Medium)));
    auto *account = new QLineEdit;
    account->setPlaceholderText(QStringLiteral("Nhập tên đăng nhập"));
    column->addWidget(account);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(label(QStringLiteral("Mật khẩu"), inter(14, QFont::Medium)));
    passwordRow->addStretch();
    auto *forgot = new QPushButton(QStringLiteral("Quên mật khẩu?"));
    forgot->setFont(inter(14, QFont::DemiBold));
    forgot->setFlat(true);
    passwordRow->addWidget(forgot);
    column->addLayout(passwordRow);
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("••••••••"));
    column->addWidget(password);
    auto *remember = new QCheckBox(QStringLiteral("Ghi nhớ đăng nhập trên thiết bị này"));
    remember->setChecked(true);
    column->addWidget(remember);
    auto *submit = new QPushButton(QStringLiteral("Đăng nhập →"));
    submit->setFont(inter(16, QFont::DemiBold));
    submit->setMinimumHeight(50);
    column->addWidget(submit);

    auto *outer = new QVBoxLayout(&window);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card);
    row->addStretch();
    outer->addStretch();
    outer->addLayout(row);
    outer->addStretch();

    window.resize(1200, 800);
    FirstPaintMarker marker(&clock);
    marker.watch(&window);
    window.showMaximized();
    return application.exec();
}
