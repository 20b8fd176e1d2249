/*
 * Gives the two lookup dialogs their common look and behaviour, so that they differ just in their
 * searches and in how they load and close. Each dialog passes its controls and two callbacks to
 * wireLookupDialog once, from its constructor, after its widgets exist. From then on the buttons
 * and the grid's double click lead back into the dialog through those callbacks. After a search
 * the dialog calls showNoRows to set or clear the message.
 */
#include "lookup/LookupLook.h"

#include "lookup/LookupKeys.h"
#include "platform/db/RecordSetModel.h"
#include "platform/forms/DefaultButton.h"
#include "platform/forms/FocusRing.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/RecordGrid.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace countwell::lookup {

QIcon searchIcon() {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing is laid out on a 16 by 16 grid and scaled by u: at 24 pixels u is 1.5, and
        // the circle is 13.5 pixels wide.
        const qreal u = size / 16.0;
        p.setPen(QPen(QColor(40, 40, 40), 1.6 * u));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(1.5 * u, 1.5 * u, 9 * u, 9 * u));
        p.setPen(QPen(QColor(40, 40, 40), 2.6 * u, Qt::SolidLine, Qt::RoundCap));
        // The circle's rim crosses the diagonal near 9.2, within its pen's width of 9.5, so handle
        // and circle join without a gap. With its round cap the handle ends at 15.8, inside the 16
        // units.
        p.drawLine(QPointF(9.5 * u, 9.5 * u), QPointF(14.5 * u, 14.5 * u));
        icon.addPixmap(pixmap);
    }
    return icon;
}

void prepareGrid(platform::forms::RecordGrid* grid) {
    grid->recordSetModel()->setSpokenHeaders({
        {QStringLiteral("OnHand"), QStringLiteral("On hand")},
        {QStringLiteral("ItemClassificationName"), QStringLiteral("Classification")},
        {QStringLiteral("ItemName"), QStringLiteral("Item name")},
        {QStringLiteral("GenericName"), QStringLiteral("Generic name")},
        {QStringLiteral("CardTypeID"), QStringLiteral("Card type code")},
    });
    // Lowered first, so that a larger minimum from the style cannot keep the rows taller than one
    // line of text.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Queued: the view is in the middle of its own work when a fetch fails.
    QObject::connect(
        grid->recordSetModel(), &platform::db::RecordSetModel::fetchFailed, grid,
        [](const QString& description) {
            using platform::forms::MessageBox;
            MessageBox::show(description, MessageBox::OK, MessageBox::NoIcon);
        },
        Qt::QueuedConnection);
}

void wireLookupDialog(QDialog* dialog, const LookupControls& c, const std::function<void()>& search,
                      const std::function<void(int index)>& option) {
    c.cmdSearch->setIcon(searchIcon());
    prepareGrid(c.grdLookup);
    new GridSearchKeys(c.grdLookup, c.txtSearch);
    upperCaseSearchBox(dialog, c.txtSearch);
    platform::forms::DefaultButton::whileFocused(c.txtSearch, c.cmdSearch);
    platform::forms::DefaultButton::whileFocused(c.grdLookup, c.cmdOptions_1);

    QObject::connect(c.cmdSearch, &QPushButton::clicked, dialog, search);
    // The index comes from a property of the button; a button without it would report 0, which
    // closes without a choice.
    for (QPushButton* b : {c.cmdOptions_0, c.cmdOptions_1})
        QObject::connect(b, &QPushButton::clicked, dialog,
                         [option, b] { option(b->property("index").toInt()); });
    QObject::connect(c.grdLookup, &QAbstractItemView::doubleClicked, dialog,
                     [option] { option(1); });
    platform::forms::FocusRing::install(dialog);
}

QString noRowsText(const char* nothing, const QString& searchText) {
    const QString searched = searchText.trimmed();
    // Both markers are filled in one call, so a typed "%1" in the search text is shown as it is
    // and not taken for a marker.
    return searched.isEmpty()
               ? QStringLiteral("%1.").arg(QLatin1String(nothing))
               : QStringLiteral("%1 for \"%2\".").arg(QLatin1String(nothing), searched);
}

void showNoRows(QDialog* dialog, const LookupControls& c, const QString& text) {
    c.lblNoRows->setText(text);
    c.lblNoRows->setVisible(!text.isEmpty());
    // An empty text also clears these descriptions; otherwise a screen reader would repeat the
    // last failure after a search that found rows.
    dialog->setAccessibleDescription(text);
    c.cmdOptions_0->setAccessibleDescription(text);
}

} // namespace countwell::lookup
