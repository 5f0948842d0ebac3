/*
 * Renders a sample product screen under several themes and widths and saves each one as a PNG.
 * sampleScreen() puts a themed scope on an empty root and only then calls buildSampleScreen(),
 * because part of the page reads theme colours while it is being built. The small helpers tag
 * widgets with properties such as textStyle, card and variant, which the theme's style sheet can
 * select on, while TotalPanel paints itself from the same tokens. The look is left to the eye; the
 * test itself checks that the theme exists, the file is saved and the page fits its width.
 */
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/box_decoration_painter.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_data.h"
#include "core/theme/theme_manager.h"
#include "core/theme/theme_registry.h"
#include "run_task.h"
#include "test_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;

namespace {
// A total panel that paints its own card from the tokens, as a custom-drawn widget would.
class TotalPanel : public QWidget {
public:
    // A plain widget without a layout has no size hint, so a layout could squeeze the panel flat.
    // At 96 high the painted box gets 96 - 2 - 8 = 86.
    explicit TotalPanel(QWidget *parent) : QWidget(parent) { setMinimumHeight(96); }

protected:
    void paintEvent(QPaintEvent *) override {
        // Looked up on each paint instead of being stored, so a repaint after a theme change uses
        // the new tokens.
        const AppThemeData theme = ThemeGroupedX::theme(this);
        QPainter painter(this);
        // The inset leaves room around the box, most of it below, because anything the decoration
        // draws past the widget's edge is clipped.
        const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -8);
        paintBoxDecoration(painter, box, theme.cardDecoration());
        const QMarginsF pad = theme.mediumPadding();
        const QRectF inner = box.marginsRemoved(pad);
        const AppTextStyle caption = theme.captionStyle();
        painter.setFont(caption.toFont());
        // A text style's colour is optional, so this relies on captionStyle() carrying one; the
        // two texts below take theirs from the theme's colours.
        painter.setPen(*caption.color);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Tổng thanh toán"));
        const AppTextStyle total = theme.typo().headlineSmall;
        painter.setFont(total.toFont());
        painter.setPen(theme.colors().primary);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("187.000đ"));
        painter.setPen(theme.colors().success);
        painter.setFont(theme.typo().labelLarge.toFont());
        // Shares the rectangle and bottom edge with the amount but is aligned to the right, so the
        // two sit at opposite ends of one line.
        painter.drawText(inner, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Đã thanh toán"));
    }
};

// The property is set before the label is first shown, so a rule selecting on it matches at the
// first polish; changed after that, it would need a repolish. The parent owns the label.
QLabel *label(const QString &text, const char *style, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setProperty("textStyle", QString::fromLatin1(style));
    return l;
}

QFrame *card(QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setProperty("card", true);
    return frame;
}

// A null `variant` leaves the property unset, which gives the plain button.
QPushButton *button(const QString &text, const char *variant, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    if (variant) b->setProperty("variant", QString::fromLatin1(variant));
    return b;
}

// One sample screen: a product form with buttons, a product list and a total card, laid out in
// two columns from tablet width and stacked below it.
QWidget *buildSampleScreen(QWidget *root, int width) {
    // Of the tested widths, 1280 and 900 get two columns and 400 gets the stacked layout.
    const bool narrow = width < 768;
    auto *page = new QWidget(root);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(narrow ? 12 : 24, 16, narrow ? 12 : 24, 16);
    outer->setSpacing(16);
    outer->addWidget(label(QStringLiteral("Sản phẩm mới"), "title", page));
    outer->addWidget(label(QStringLiteral("Nhập thông tin sản phẩm để bán tại quầy"), "caption", page));

    auto *form = card(page);
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(16);
    auto *name = new QLineEdit(QStringLiteral("Cà phê sữa đá"), form);
    auto *code = new QLineEdit(form);
    code->setPlaceholderText(QStringLiteral("Mã sản phẩm"));
    auto *unit = new QComboBox(form);
    unit->addItems({QStringLiteral("Ly"), QStringLiteral("Chai"), QStringLiteral("Phần")});
    auto *price = new QDoubleSpinBox(form);
    // Has to come before setValue(): a double spin box stops at 99.99 by default and would clamp
    // 29000 to that.
    price->setMaximum(10'000'000);
    price->setDecimals(0);
    price->setValue(29000);
    auto *barcode = new QLineEdit(QStringLiteral("89350"), form);
    barcode->setProperty("error", true);
    auto *note = new QPlainTextEdit(QStringLiteral("Ít đá, thêm sữa"), form);
    note->setFixedHeight(64);
    auto *active = new QCheckBox(QStringLiteral("Đang bán"), form);
    active->setChecked(true);
    auto *taxed = new QCheckBox(QStringLiteral("Chịu thuế"), form);
    auto *disabled = new QLineEdit(QStringLiteral("Không sửa được"), form);
    disabled->setEnabled(false);
    const int columns = narrow ? 1 : 2;
    int row = 0, column = 0;
    // Fills the grid from left to right and wraps after `columns` fields. With two columns the
    // first three fields land at (0,0), (0,1) and (1,0); with one column they take rows 0, 1 and
    // 2. The optional helper goes under its field in the same cell, so it stays with it.
    auto addField = [&](const QString &caption, QWidget *field, QLabel *helper = nullptr) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(label(caption, "label", form));
        box->addWidget(field);
        if (helper) box->addWidget(helper);
        grid->addLayout(box, row, column, Qt::AlignTop);
        if (++column == columns) column = 0, ++row;
    };
    addField(QStringLiteral("Tên sản phẩm"), name);
    addField(QStringLiteral("Mã"), code);
    addField(QStringLiteral("Đơn vị"), unit);
    addField(QStringLiteral("Giá bán"), price);
    auto *error = label(QStringLiteral("Mã vạch phải có 8 hoặc 13 chữ số"), "bodySmall", form);
    // The colour is written into the label's own sheet as the page is built, so `root` must have
    // its theme by now, and a later theme change does not alter it.
    error->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeGroupedX::theme(root).colors().error.name()));
    addField(QStringLiteral("Mã vạch"), barcode, error);
    addField(QStringLiteral("Nhà cung cấp"), disabled);
    // Six fields end on a full row in both layouts, so this changes nothing as it stands. An odd
    // number would leave `column` at 1 in the wide layout, and the note would then land on the
    // half-filled row.
    if (column != 0) column = 0, ++row;
    grid->addWidget(note, row++, 0, 1, columns);
    auto *checks = new QHBoxLayout;
    checks->setSpacing(24);
    checks->addWidget(active);
    checks->addWidget(taxed);
    checks->addStretch();
    grid->addLayout(checks, row++, 0, 1, columns);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(8);
    // The order matters: the lines below pick buttons by position to show the disabled, small and
    // large looks.
    const QList<QPushButton *> all{button(QStringLiteral("Lưu"), "primary", form),
                                   button(QStringLiteral("Hủy"), nullptr, form),
                                   button(QStringLiteral("Nhân bản"), "secondary", form),
                                   button(QStringLiteral("Xem trước"), "ghost", form),
                                   button(QStringLiteral("Thanh toán"), "success", form),
                                   button(QStringLiteral("Tạm giữ"), "warning", form),
                                   button(QStringLiteral("Xóa"), "danger", form),
                                   button(QStringLiteral("Không khả dụng"), "primary", form)};
    all.last()->setEnabled(false);
    all[1]->setProperty("size", QStringLiteral("small"));
    all[4]->setProperty("size", QStringLiteral("large"));
    const int perRow = narrow ? 2 : 4;
    // Button 5 goes to row 1, column 1 with four per row, and to row 2, column 1 with two per row.
    for (int i = 0; i < all.size(); ++i) buttons->addWidget(all[i], i / perRow, i % perRow);
    grid->addLayout(buttons, row++, 0, 1, columns);

    auto *listCard = card(page);
    auto *listBox = new QVBoxLayout(listCard);
    listBox->setContentsMargins(16, 16, 16, 16);
    listBox->addWidget(label(QStringLiteral("Món bán chạy"), "titleMedium", listCard));
    auto *list = new QListWidget(listCard);
    for (const char *item : {"Cà phê sữa đá — 29.000đ", "Bạc xỉu — 32.000đ", "Trà đào cam sả — 45.000đ",
                             "Bánh mì thịt — 25.000đ", "Nước cam ép — 40.000đ", "Sinh tố bơ — 49.000đ"})
        list->addItem(QString::fromUtf8(item));
    list->setCurrentRow(1);
    list->setMinimumHeight(200);
    listBox->addWidget(list);
    auto *total = new TotalPanel(listCard);
    listBox->addWidget(total);

    if (narrow) {
        outer->addWidget(form);
        outer->addWidget(listCard);
    } else {
        auto *columnsBox = new QHBoxLayout;
        columnsBox->setSpacing(16);
        // Stretch factors 3 and 2 give the form about three fifths of the width, as far as the
        // minimum sizes allow.
        columnsBox->addWidget(form, 3);
        columnsBox->addWidget(listCard, 2);
        outer->addLayout(columnsBox);
    }
    // Takes up spare height at the bottom, so the cards are not pulled apart in a tall window.
    outer->addStretch();
    return page;
}

QString screenshotDir() {
    // Relative to the executable, not the working directory, so the pictures land in the same
    // place wherever the test is started from. The result of mkpath() is not checked here; a
    // missing directory shows up when saving fails.
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}
} // namespace

class ThemeScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Writes build/screenshots/theme_sample_<theme>_<width>.png for checking the look by eye.
    void sampleScreen_data() {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<int>("width");
        // Three themes by three widths make nine rows, with names such as "dark 900".
        for (const char *id : {"light", "dark", "aurora_modern_dark"})
            for (int width : {1280, 900, 400}) QTest::addRow("%s %d", id, width) << QString::fromLatin1(id) << width;
    }

    void sampleScreen() {
        QFETCH(QString, themeId);
        QFETCH(int, width);
        ThemeRegistry registry;
        registry.initialize();
        testsupport::runTask(createThemeManager(registry)->initialize());
        // Looked up after both the registry and the theme manager have been initialized. An id
        // that is still unknown ends the test here, before `config` is dereferenced.
        const auto config = registry.getThemeByStringId(themeId);
        QVERIFY(config);

        QWidget root;
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        // Must come before the page is built, since the error label reads its colour from the
        // theme at that moment.
        ThemeScope::install(&root)->setThemeData(config->themeData);
        layout->addWidget(buildSampleScreen(&root, width));
        // 900 or 720 is only a floor, and a taller page grows the window so the picture shows all
        // of it. At width 400 a hint of 1100 gives 1100; at 1280 a hint of 640 gives 720.
        const int height = std::max(width < 768 ? 900 : 720, root.sizeHint().height());
        root.resize(width, height);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        const QString path = QStringLiteral("%1/theme_sample_%2_%3.png").arg(screenshotDir(), themeId).arg(width);
        QVERIFY(root.grab().save(path));
        QVERIFY(QFileInfo(path).size() > 0);
        // Nothing spills past the window's width.
        QVERIFY2(root.minimumSizeHint().width() <= width, qPrintable(QString::number(root.minimumSizeHint().width())));
    }
};

QEV_TEST_CLASS(ThemeScreenshotsTest)
#include "test_theme_screenshots.moc"
