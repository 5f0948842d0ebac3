/*
 * Offers the ways to add a product in a bottom sheet and returns the chosen one. Each tile closes
 * the modal with its option as an integer, which the awaiting coroutine receives as a QVariant and
 * turns back into the enum. A sheet closed without a choice gives an empty optional.
 */
#include "features/products/presentation/widgets/product_add_options_sheet.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/dialogs.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/products/presentation/widgets/products_viewport.h"
#include "localization/texts/products_texts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// One choice of the sheet: a list row with its icon in the catalog's blue.
QPushButton *productAddOptionTile(QWidget *sheet, CatalogIcon icon, const QString &label, ProductAddOption option,
                                  const char *objectName) {
    // The tile is a child of the sheet, and the sheet is also the context of its click connection,
    // so both end with it.
    auto *tile = new QPushButton(catalogIcon(icon, productsAccentBlue(sheet), 24), label, sheet);
    tile->setObjectName(QLatin1String(objectName));
    tile->setIconSize(QSize(24, 24));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setMinimumHeight(52);
    tile->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 10px 12px; border: none; border-radius: "
                       "10px; background: transparent; font-size: 16px; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(0, 0, 0, 6%); }"));
    // The option is captured by value, since the click comes long after this function has
    // returned.
    QObject::connect(tile, &QPushButton::clicked, sheet, [sheet, option] { closeModal(sheet, int(option)); });
    return tile;
}

} // namespace

// Builds the sheet, then suspends until it closes. The texts are looked up once beforehand, so an
// open sheet keeps the language it was opened in.
QCoro::Task<std::optional<ProductAddOption>> showProductAddOptionsSheet(QWidget *context) {
    const auto text = [context](const LocalizedText &pair) { return localizedText(context, pair); };
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("productAddOptionsSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(16, 4, 16, 20);
    layout->setSpacing(4);
    auto *heading = new QLabel(text(texts::products::kAddProduct), sheet);
    heading->setObjectName(QStringLiteral("productAddOptionsTitle"));
    QFont font = heading->font();
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    heading->setFont(font);
    // The left margin of 12 matches the tiles' padding, which lines the heading up with their
    // icons.
    heading->setContentsMargins(12, 0, 0, 8);
    layout->addWidget(heading);
    layout->addWidget(productAddOptionTile(sheet, CatalogIcon::addCircle, text(texts::products::kAddNew),
                                           ProductAddOption::create, "productAddOptionCreate"));
    layout->addWidget(productAddOptionTile(sheet, CatalogIcon::photo, text(texts::products::kAddFromPhoto),
                                           ProductAddOption::gallery, "productAddOptionGallery"));

    BottomSheetOptions options;
    options.maxWidth = 560;
    const QVariant result = co_await showBottomSheet(context, sheet, options);
    // This test must come before the conversion: toInt() gives 0 for an invalid result, so a
    // dismissed sheet would pass for the option numbered 0. After the wait neither context nor
    // sheet is touched, as either may be gone by then.
    if (!result.isValid()) co_return std::nullopt;
    co_return ProductAddOption(result.toInt());
}

} // namespace qev
