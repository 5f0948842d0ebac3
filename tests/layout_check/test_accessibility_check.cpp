/*
 * Checks the accessibility pass from both sides: sound widgets must give an empty list, and small
 * windows with a known fault must give exactly the expected lines. A test builds a fixture window,
 * adds widgets to its column layout, and shownProblems() shows it, lets the layout settle and runs
 * the pass. The later tests also look up nodes with findAccessible() and read their state or press
 * them as an assistive client would. The app's own roles are installed once before the first test,
 * and the widgets built here depend on that.
 */
#include "accessibility_check.h"
#include "layout_check.h"
#include "test_registry.h"

#include "common_widgets/accessibility.h"

#include <QAccessibleActionInterface>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <memory>

using namespace qev;
using namespace qev::testsupport;

// The shared accessibility pass reports what it should, and nothing on a sound form.
// A cell of a widget's own kind that holds nothing (the app passes over plain empty widgets by
// itself; one of its own kinds it must hide).
class PaddingCell : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A settings entry of our own drawing, checked while its page is open.
class NavigationTile : public QAbstractButton {
    Q_OBJECT
public:
    // The text gives the tile its name and the focus policy lets Tab reach it, so what the pass
    // can still object to is its role. Being checkable without a declared role, it is exposed as a
    // check box.
    explicit NavigationTile(const QString &text) {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        // The class gives no size hint, so the size is set here.
        setFixedSize(120, 40);
    }

protected:
    // Pure virtual in QAbstractButton, so it must be defined even though nothing is drawn.
    void paintEvent(QPaintEvent *) override {}
};

// Each private slot is a test of its own with its own widgets, so the tests do not depend on one
// another. eachFaultIsReported runs once for each row of its _data slot.
class AccessibilityCheckTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<QWidget> window() {
        // The caller owns the window, and widgets added to its layout become its children and are
        // deleted with it. The object name makes the window recognisable in a report.
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("fixtureWindow"));
        new QVBoxLayout(w.get());
        w->resize(400, 300);
        return w;
    }

    static QPixmap picture() {
        QPixmap pixmap(24, 24);
        // A new QPixmap of a given size has undefined contents until it is filled.
        pixmap.fill(Qt::darkGray);
        return pixmap;
    }

    // Shows the window and returns the pass's lines. A window that never gets exposed yields a
    // line of its own instead of an empty list, so a test that expects no problems fails with the
    // cause instead of passing unchecked.
    static QStringList shownProblems(QWidget *w) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w)) return {QStringLiteral("window not exposed")};
        settleLayout();
        return accessibilityProblems(w);
    }

private Q_SLOTS:
    // The app's roles are in force whatever test ran first.
    void initTestCase() { installAccessibilityPolicies(); }

    // Holds the sound counterpart of several rows below. When a rule of the pass changes, this
    // test tells whether it now also objects to correct widgets.
    void aSoundFormHasNoProblems() {
        auto w = window();
        auto *label = new QLabel(QStringLiteral("Mật khẩu"));
        auto *field = new QLineEdit;
        field->setEchoMode(QLineEdit::Password);
        field->setPlaceholderText(QStringLiteral("••••••••"));
        // Stands in for the placeholder as the description. Without it the bullets are read out,
        // as the row "field described by its bullets" shows.
        field->setAccessibleDescription(QStringLiteral("Ít nhất 6 ký tự"));
        // The buddy link is what names the field; the label's place beside it is not enough.
        label->setBuddy(field);
        auto *icon = new QToolButton;
        icon->setToolTip(QStringLiteral("Cài đặt"));
        // A tool tip alone does not count as a name, as the "iconButton" row shows, so the same
        // text is given twice.
        icon->setAccessibleName(QStringLiteral("Cài đặt"));
        auto *tabs = new QTabBar;
        tabs->addTab(QStringLiteral("Bàn"));
        tabs->addTab(QStringLiteral("Thực đơn"));
        // A row that toggles its check box, around it.
        auto *row = new QWidget;
        // The hand cursor marks a widget as clickable. An empty widget with this cursor is
        // reported in the "clickable" row; this one passes because the check box inside it can be
        // reached and named.
        row->setCursor(Qt::PointingHandCursor);
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->addWidget(new QCheckBox(QStringLiteral("Ghi nhớ")));
        // A chosen size that says so in its state; a picture that is decoration, one that means
        // something; a search field whose clear button is named; a named text area.
        auto *size = new QPushButton(QStringLiteral("Size L"));
        // Both calls are needed: setChecked() has no effect on a button that is not checkable, and
        // "Đã chọn" without a checked state is the fault of the "chosenInWords" row.
        size->setCheckable(true);
        size->setChecked(true);
        size->setAccessibleDescription(QStringLiteral("Đã chọn"));
        auto *decoration = new QLabel;
        decoration->setPixmap(picture());
        hideFromAccessibility(decoration);
        auto *logo = new QLabel;
        logo->setPixmap(picture());
        logo->setAccessibleName(QStringLiteral("Logo cửa hàng"));
        auto *search = new QLineEdit;
        search->setAccessibleName(QStringLiteral("Tìm món"));
        search->setClearButtonEnabled(true);
        // The clear button exists only once setClearButtonEnabled(true) has made it, so this
        // lookup must come after that call; before it, findChild() would give null.
        search->findChild<QAbstractButton *>()->setAccessibleName(QStringLiteral("Xóa tìm kiếm"));
        auto *note = new QPlainTextEdit;
        note->setAccessibleName(QStringLiteral("Ghi chú"));
        // The casts give the braced list one element type, without which its type cannot be
        // deduced.
        for (QWidget *child :
             {static_cast<QWidget *>(size), static_cast<QWidget *>(decoration), static_cast<QWidget *>(logo),
              static_cast<QWidget *>(search), static_cast<QWidget *>(note)})
            w->layout()->addWidget(child);
        // Not shown, and disabled: not asked.
        auto *hidden = new QToolButton;
        // An explicit hide() keeps the button hidden when the window is shown later. It has no
        // name, so the test would fail if the pass asked hidden widgets.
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

    // `fault` chooses the branch that builds the widgets, and `expected` is the complete list of
    // lines in the order the pass gives them. A line reads: the problem, the role, the name in
    // quotes if there is one, then the class and object name. A changed wording in the pass
    // therefore has to be changed here as well.
    void eachFaultIsReported_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("icon button with a tool tip only")
            << "iconButton" << QStringList{"no name: Button (QToolButton#settings)"};
        // The name is right and comes from the label; the last quoted part is the description,
        // taken from the placeholder.
        QTest::newRow("field described by its bullets")
            << "bullets"
            << QStringList{"description says nothing: EditableText \"Mật khẩu\" (QLineEdit#password) \"••••••••\""};
        // One widget can earn several lines. This one takes focus, so it is not also reported as
        // out of Tab's reach, unlike the clickable tile in the next row.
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
        QTest::newRow("card chosen only in words")
            << "chosenInWords"
            << QStringList{"says it is chosen, with no checked state: Button \"Size L\" (QPushButton#sizeCard)"};
        // Differs from the row before in how the choice is noticed: here no text mentions it, only
        // a property on the widget.
        QTest::newRow("card chosen only in looks")
            << "chosenInLooks"
            << QStringList{"shown chosen or not, with no checked state: Button \"Trân châu\" (QPushButton#topping)"};
        QTest::newRow("unnamed decorative picture")
            << "picture" << QStringList{"unnamed picture: Graphic (QLabel#cartPicture)"};
        QTest::newRow("empty padding cell")
            << "padding" << QStringList{"unnamed empty object: Client (PaddingCell#pad)"};
        QTest::newRow("unnamed text area") << "textArea" << QStringList{"no name: EditableText (QPlainTextEdit#note)"};
        // The scroll area has a line of its own, while the text area above falls under the general
        // "no name".
        QTest::newRow("unnamed scroll area")
            << "scrollArea" << QStringList{"unnamed scroll or text area: Client (QScrollArea#sizes)"};
        // The button has no name to be recognised by, so the line describes it through the field
        // it belongs to.
        QTest::newRow("clear button without a name")
            << "clearButton" << QStringList{"no name: the clear button of EditableText \"Tìm món\" (QLineEdit#search)"};
        QTest::newRow("navigation entry as a check box")
            << "navigationCheckBox"
            << QStringList{"a tab, list entry or choice exposed as a check box: CheckBox \"Máy in\" "
                           "(NavigationTile#printers)"};
        QTest::newRow("push buttons of an exclusive group as check boxes")
            << "exclusiveCheckBox"
            << QStringList{
                   "a tab, list entry or choice exposed as a check box: CheckBox \"Tầng 1\" (QPushButton#area)"};
        // The name is fine here. The fault lies in the value, which still carries the four
        // underscores of the indent.
        QTest::newRow("group entry with its indent")
            << "indent"
            << QStringList{"indent read out as underscores: ComboBox \"Nhóm khách hàng\" (QComboBox#group) "
                           "(value \"____Khách VIP\")"};
        QTest::newRow("nameless frame around a card")
            << "frame" << QStringList{"unnamed frame, window or group: Grouping (QFrame#card)"};
        // The role and name are sound, so what is left is that neither the keyboard nor an
        // assistive client can press the tile.
        QTest::newRow("tile of its own role that cannot be pressed")
            << "unpressable"
            << QStringList{"not reached by Tab: PageTab \"Bàn\" (QWidget#areaTab)",
                           "cannot be pressed from the tree: PageTab \"Bàn\" (QWidget#areaTab)"};
        QTest::newRow("field named by its dialog")
            << "dialogField"
            << QStringList{"field named by its dialog's title, not its caption: EditableText \"Đổi tên khu vực\" "
                           "(QLineEdit#areaName)"};
        QTest::newRow("menu button whose menu stays out of the tree")
            << "lostMenu"
            << QStringList{"menu not reachable from its button: ButtonMenu \"Giao diện\" (QToolButton#theme)"};
        QTest::newRow("table without a name") << "table" << QStringList{"unnamed table: Table (QWidget#figures)"};
        QTest::newRow("one-of cards declared check boxes")
            << "exclusiveOwnRole"
            << QStringList{"a tab, list entry or choice exposed as a check box: CheckBox \"Ít đá\" "
                           "(NavigationTile#iceLevel)"};
    }

    // Builds one fault and compares the whole list, so an extra line fails the row just as a
    // missing one does. A fault name without a branch leaves the window empty, which cannot match,
    // since each row expects at least one line.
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
            // Names the field, so that the bullets are the one thing left to report.
            label->setBuddy(field);
            w->layout()->addWidget(label);
            w->layout()->addWidget(field);
        } else if (fault == "filler") {
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("card"));
            // Focus is what makes the pass ask this widget for a name and a role; plain empty
            // widgets are otherwise passed over.
            card->setFocusPolicy(Qt::StrongFocus);
            w->layout()->addWidget(card);
        } else if (fault == "clickable") {
            auto *tile = new QWidget;
            tile->setObjectName(QStringLiteral("tile"));
            // The cursor alone marks the tile as clickable. A plain QWidget has no focus policy,
            // which brings the third line, about Tab.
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
            // The label stands next to the box but is not its buddy, and the box has no text of
            // its own, so it stays nameless.
            w->layout()->addWidget(new QLabel(QStringLiteral("Ghi nhớ đăng nhập")));
        } else if (fault == "chosenInWords" || fault == "chosenInLooks") {
            // Two rows share this branch. In neither is the button made checkable: "Size L" says
            // it is chosen in its description, "Trân châu" only through its "selected" property.
            auto *card = new QPushButton(fault == "chosenInWords" ? QStringLiteral("Size L")
                                                                  : QStringLiteral("Trân châu"));
            card->setObjectName(fault == "chosenInWords" ? QStringLiteral("sizeCard") : QStringLiteral("topping"));
            if (fault == "chosenInWords") card->setAccessibleDescription(QStringLiteral("Đã chọn"));
            else card->setProperty("selected", true);
            w->layout()->addWidget(card);
        } else if (fault == "picture") {
            auto *cart = new QLabel;
            cart->setObjectName(QStringLiteral("cartPicture"));
            cart->setPixmap(picture());
            w->layout()->addWidget(cart);
        } else if (fault == "padding") {
            auto *pad = new PaddingCell;
            // The cell is a class of its own, so the pass does not skip it as it would a plain
            // empty QWidget.
            pad->setObjectName(QStringLiteral("pad"));
            pad->setFixedSize(80, 80);
            w->layout()->addWidget(pad);
        } else if (fault == "textArea") {
            auto *note = new QPlainTextEdit;
            note->setObjectName(QStringLiteral("note"));
            w->layout()->addWidget(note);
        } else if (fault == "scrollArea") {
            auto *area = new QScrollArea;
            area->setObjectName(QStringLiteral("sizes"));
            // A QScrollArea takes focus by default. With that removed, the area is judged as a
            // container and not as a stop for Tab.
            area->setFocusPolicy(Qt::NoFocus);
            auto *content = new QWidget;
            new QVBoxLayout(content);
            auto *size = new QPushButton(QStringLiteral("Size M"));
            content->layout()->addWidget(size);
            // The content must have its layout before it is handed over, because a layout added
            // after setWidget() leaves the content invisible. The area owns the content from here
            // on.
            area->setWidget(content);
            w->layout()->addWidget(area);
        } else if (fault == "clearButton") {
            auto *search = new QLineEdit;
            search->setObjectName(QStringLiteral("search"));
            search->setAccessibleName(QStringLiteral("Tìm món"));
            // The field itself is named, so the report can only concern the button this call adds.
            search->setClearButtonEnabled(true);
            w->layout()->addWidget(search);
        } else if (fault == "navigationCheckBox") {
            // No role is declared, so the tile keeps the check box role it has as a checkable
            // button. ownKindsSayWhatTheyAre shows the same tile accepted as a list item.
            auto *tile = new NavigationTile(QStringLiteral("Máy in"));
            tile->setObjectName(QStringLiteral("printers"));
            w->layout()->addWidget(tile);
        } else if (fault == "exclusiveCheckBox") {
            auto *area = new QPushButton(QStringLiteral("Tầng 1"));
            area->setObjectName(QStringLiteral("area"));
            area->setCheckable(true);
            // A QButtonGroup is exclusive unless told otherwise, so one member is enough to make
            // "Tầng 1" a one-of choice. The group does not own its buttons, but the window owns
            // the group.
            auto *areas = new QButtonGroup(w.get());
            areas->addButton(area);
            w->layout()->addWidget(area);
        } else if (fault == "indent") {
            auto *group = new QComboBox;
            group->setObjectName(QStringLiteral("group"));
            group->setAccessibleName(QStringLiteral("Nhóm khách hàng"));
            // The first item added to an empty combo box becomes the current one, so this text is
            // the value read out. No accessible text is set to replace it.
            group->addItem(QStringLiteral("____Khách VIP"));
            w->layout()->addWidget(group);
        } else if (fault == "frame") {
            auto *card = new QFrame;
            card->setObjectName(QStringLiteral("card"));
            // Declaring the role brings the frame into the tree as a group, and a group needs a
            // name. The label inside does not supply one without nameAfter().
            setAccessibleRole(card, QAccessible::Grouping);
            new QVBoxLayout(card);
            card->layout()->addWidget(new QLabel(QStringLiteral("Doanh thu")));
            w->layout()->addWidget(card);
        } else if (fault == "unpressable") {
            auto *tab = new QWidget;
            tab->setObjectName(QStringLiteral("areaTab"));
            tab->setAccessibleName(QStringLiteral("Bàn"));
            tab->setCursor(Qt::PointingHandCursor);
            tab->setFixedSize(80, 30);
            // A declared role changes what the tile says it is, but gives a plain QWidget neither
            // focus nor a press action.
            setAccessibleRole(tab, QAccessible::PageTab);
            w->layout()->addWidget(tab);
        } else if (fault == "dialogField") {
            auto *dialog = new QWidget;
            setAccessibleRole(dialog, QAccessible::Dialog);
            dialog->setAccessibleName(QStringLiteral("Đổi tên khu vực"));
            new QVBoxLayout(dialog);
            dialog->layout()->addWidget(new QLabel(QStringLiteral("Đổi tên khu vực")));
            auto *field = new QLineEdit;
            field->setObjectName(QStringLiteral("areaName"));
            // Copied from the dialog, so it must follow the line that names it. The field has a
            // name, yet one that says nothing about what to type, and the label above is not tied
            // to it.
            field->setAccessibleName(dialog->accessibleName());
            dialog->layout()->addWidget(field);
            w->layout()->addWidget(dialog);
        } else if (fault == "table") {
            auto *table = new QWidget;
            table->setObjectName(QStringLiteral("figures"));
            auto *grid = new QGridLayout(table);
            // The cells are handed to readAsTable() separately from the grid: the headers as one
            // list, the body as a list of rows. Here the grid's row 0 holds the headers and its
            // row 1 is rows[0].
            QList<QLabel *> headers{new QLabel(QStringLiteral("Tên")), new QLabel(QStringLiteral("Giá trị"))};
            QList<QList<QLabel *>> rows{{new QLabel(QStringLiteral("Cà phê")), new QLabel(QStringLiteral("29.000đ"))}};
            for (int c = 0; c < 2; ++c) {
                grid->addWidget(headers[c], 0, c);
                grid->addWidget(rows[0][c], 1, c);
            }
            // Gives the widget the table role; its name is left out on purpose, and that is the
            // one line expected.
            readAsTable(table, headers, rows);
            w->layout()->addWidget(table);
        } else if (fault == "exclusiveOwnRole") {
            auto *card = new NavigationTile(QStringLiteral("Ít đá"));
            card->setObjectName(QStringLiteral("iceLevel"));
            // The check box role is declared here and not inherited. Since the tile also sits in
            // an exclusive group, the declaration does not excuse it.
            setAccessibleRole(card, QAccessible::CheckBox);
            auto *levels = new QButtonGroup(w.get());
            levels->addButton(card);
            w->layout()->addWidget(card);
        } else if (fault == "lostMenu") {
            auto *button = new QToolButton;
            button->setObjectName(QStringLiteral("theme"));
            button->setAccessibleName(QStringLiteral("Giao diện"));
            // Declares that the button opens a menu, but no menu is made and nothing is connected
            // to the click, so the pass finds none when it tries.
            setOpensMenu(button);
            w->layout()->addWidget(button);
        }
        const QStringList problems = shownProblems(w.get());
        // On failure the message lists what was found, not what was expected.
        QVERIFY2(problems == expected, qPrintable(accessibilityReport(problems)));
    }

    // A menu's entries reach assistive clients as menu items with their texts; an entry drawn by
    // a widget of its own has none until its action is given the text.
    void menuEntriesAreNamedItems() {
        QMenu menu;
        menu.setObjectName(QStringLiteral("themeMenu"));
        menu.addAction(QStringLiteral("Sáng"));
        auto *row = new QWidgetAction(&menu);
        row->setDefaultWidget(new QLabel(QStringLiteral("Tối")));
        menu.addAction(row);
        menu.popup(QPoint(10, 10));
        // The entries are checked on the open menu, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QStringList problems = accessibilityProblems(&menu);
        // The first action is named by its text, so exactly one entry is nameless: the one drawn
        // by a label. That line is matched by its beginning only, and contains() leaves the order
        // of the two open.
        QVERIFY2(problems.size() == 2 && problems.contains("unnamed menu: PopupMenu (QMenu#themeMenu)") &&
                     problems.filter(QRegularExpression("^no name: MenuItem")).size() == 1,
                 qPrintable(accessibilityReport(problems)));
        menu.setAccessibleName(QStringLiteral("Giao diện"));
        // The action's text names the entry; the label set as its widget does not. Both names are
        // added while the menu is open, and the pass picks them up without the menu being shown
        // again.
        row->setText(QStringLiteral("Tối"));
        problems = accessibilityProblems(&menu);
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));
        QVERIFY(findAccessible(&menu, QAccessible::MenuItem, QStringLiteral("Tối")));
    }

    // What a reader meets of the app's own kinds: entries of a set selected (not checked) and
    // pressed from the tree; a combo box named by its caption with the entry, without its indent,
    // as its value; a card as a group named by its heading; a chart as one picture.
    void ownKindsSayWhatTheyAre() {
        auto w = window();
        auto *entry = new NavigationTile(QStringLiteral("Máy in"));
        entry->setObjectName(QStringLiteral("printers"));
        // Turns the checkable tile from a check box into a list entry, so its checked state is
        // read as selected, as the checks below confirm.
        setAccessibleRole(entry, QAccessible::ListItem);
        int pressed = 0;
        connect(entry, &QAbstractButton::clicked, entry, [&] { ++pressed; });
        auto *group = new QComboBox;
        group->setAccessibleName(QStringLiteral("Nhóm khách hàng"));
        group->addItem(QStringLiteral("____Khách VIP"));
        // Gives readers the entry without its indent, while the list on screen keeps the
        // underscores.
        group->setItemData(0, QStringLiteral("Khách VIP"), Qt::AccessibleTextRole);
        auto *card = new QFrame;
        auto *heading = new QLabel(QStringLiteral("Doanh thu"), card);
        new QVBoxLayout(card);
        card->layout()->addWidget(heading);
        setAccessibleRole(card, QAccessible::Grouping);
        // Takes the group's name from its heading, so the card passes where the "frame" row fails.
        nameAfter(card, heading);
        auto *chart = new QWidget;
        chart->setFixedSize(120, 60);
        chart->setFocusPolicy(Qt::StrongFocus);
        // Has no name or role. It would show as a child of the chart if the picture were not read
        // as one piece, and childCount() below must be 0.
        new QWidget(chart); // the drawing, read through the chart
        setAccessibleRole(chart, QAccessible::Graphic);
        chart->setAccessibleName(QStringLiteral("Biểu đồ doanh số"));
        chart->setAccessibleDescription(QStringLiteral("8h: 120.000; 9h: 80.000"));
        for (QWidget *child :
             {static_cast<QWidget *>(entry), static_cast<QWidget *>(group), static_cast<QWidget *>(card), chart})
            w->layout()->addWidget(child);
        const QStringList problems = shownProblems(w.get());
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));

        QAccessibleInterface *item = findAccessible(w.get(), QAccessible::ListItem, QStringLiteral("Máy in"));
        QVERIFY(item);
        // Taken before the press, so that the selected state found afterwards can only come from
        // it.
        QVERIFY(item->state().selectable && !item->state().checkable && !item->state().selected);
        // The press must work like a click: the counter goes from 0 to 1, and the checkable tile
        // becomes checked, which is read as selected.
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed, 1);
        QVERIFY(item->state().selected);
        QAccessibleInterface *combo = findAccessible(w.get(), QAccessible::ComboBox, QStringLiteral("Nhóm khách hàng"));
        QVERIFY(combo);
        // The stored text is "____Khách VIP", and the value read must be the accessible text set
        // for item 0.
        QCOMPARE(combo->text(QAccessible::Value), QStringLiteral("Khách VIP"));
        QVERIFY(findAccessible(w.get(), QAccessible::Grouping, QStringLiteral("Doanh thu")));
        QAccessibleInterface *picture = findAccessible(w.get(), QAccessible::Graphic,
                                                       QStringLiteral("Biểu đồ doanh số"));
        QVERIFY(picture);
        QCOMPARE(picture->childCount(), 0);
        // The widget has a strong focus policy, yet a picture must not be offered to readers as
        // something to focus.
        QVERIFY(!picture->state().focusable);
        QCOMPARE(picture->text(QAccessible::Description), QStringLiteral("8h: 120.000; 9h: 80.000"));
    }

    // A menu button opens its menu from the tree, and the open menu is reached under it with its
    // entries; the pass opens and closes it by itself.
    void aMenuIsReachedFromItsButton() {
        auto w = window();
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("language"));
        button->setAccessibleName(QStringLiteral("Ngôn ngữ: Tiếng Việt"));
        setOpensMenu(button);
        auto *menu = new QMenu(button);
        menu->addAction(QStringLiteral("Tiếng Việt"));
        menu->addAction(QStringLiteral("English"));
        // The menu is the connection's context object, so the connection ends with it. This is the
        // step the "lostMenu" row leaves out.
        connect(button, &QToolButton::clicked, menu, [button, menu] { popupMenuFrom(button, menu, QPoint(10, 10)); });
        w->layout()->addWidget(button);
        QStringList problems = shownProblems(w.get());
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));
        // The pass had to open the menu to look inside, and must leave it closed again.
        QVERIFY(!menu->isVisible());
        // Named as the button that opens it.
        QCOMPARE(menu->accessibleName(), button->accessibleName());

        QAccessibleInterface *node = findAccessible(w.get(), QAccessible::ButtonMenu, button->accessibleName());
        QVERIFY(node);
        node->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        // Waits for the menu instead of checking once, since it need not be on screen when
        // doAction() returns.
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(node->state().expanded);
        // Searched from the window and not from the menu, which proves that the open menu hangs
        // under it in the tree.
        QVERIFY(findAccessible(w.get(), QAccessible::MenuItem, QStringLiteral("English")));
        menu->close();
    }

    // The current tab says it is selected.
    void theCurrentTabIsSelected() {
        auto w = window();
        auto *tabs = new QTabBar;
        tabs->addTab(QStringLiteral("Bàn"));
        tabs->addTab(QStringLiteral("Thực đơn"));
        // A tab bar starts on its first tab. Choosing the second makes sure that the state follows
        // the current index and is not just the default.
        tabs->setCurrentIndex(1);
        w->layout()->addWidget(tabs);
        // The list is not kept, so the message runs the pass a second time to get its text.
        QVERIFY2(shownProblems(w.get()).isEmpty(), qPrintable(accessibilityReport(accessibilityProblems(w.get()))));
        QAccessibleInterface *menuTab = findAccessible(w.get(), QAccessible::PageTab, QStringLiteral("Thực đơn"));
        QVERIFY(menuTab);
        QVERIFY(menuTab->state().selected);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after the class
// for its slots to be found.
QEV_TEST_CLASS(AccessibilityCheckTest)
#include "test_accessibility_check.moc"
