// The typeface dialog. The list is read once, when the dialog is made: the
// designer keeps one dialog for its whole run.
#include "apps/designer/dialogs/typeface_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "apps/designer/dialogs/dialog_parts.h"

namespace formsmith::designer {

TypefaceDialog::TypefaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("TypeFaceForm");
    setWindowTitle("Typeface selection");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Sorted before removeDuplicates(), which keeps the first of equal names, so the list stays in
    // choice order.
    QStringList families = QFontDatabase::families();
    sortForChoice(families);
    families.removeDuplicates();

    m_list = new QListWidget;
    m_list->setObjectName("ListBox1");
    m_list->setAccessibleName("Typeface");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->addItems(families);
    // Twelve rows of the list's own font high, and the widest family plus 40 pixels wide.
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 12);
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 40);
    // A double-click closes the dialog as Ok does.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    QDialogButtonBox* buttons = okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    keepCaptionVisible(this);
}

void TypefaceDialog::setFace(const QString& face) {
    // Clears the last opening's choice, so a face that is not found leaves nothing selected and
    // chosenFace() gives nullopt.
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    // The exact spelling first, in case two families differ only in case.
    QList<QListWidgetItem*> found = m_list->findItems(face, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The fallback ignores letter case, so "arial" finds "Arial".
    if (found.isEmpty()) found = m_list->findItems(face, Qt::MatchFixedString);
    if (found.isEmpty()) return;
    m_list->setCurrentItem(found.first());
    m_list->scrollToItem(found.first(), QAbstractItemView::PositionAtCenter);
}

std::optional<QString> TypefaceDialog::chosenFace() const {
    // Reads the selection, not the current item, so nothing counts as chosen unless an item is
    // selected.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return selected.first()->text();
}

}  // namespace formsmith::designer
