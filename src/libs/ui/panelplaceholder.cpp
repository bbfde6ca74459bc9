/*
 * Builds a disabled styled frame that holds a bold title over a wrapped note, with a stretch
 * keeping both at the top. The object name is the caller's, so the frame can take the place of a
 * search panel.
 */
#include "panelplaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Tomo::Ui {

PanelPlaceholder::PanelPlaceholder(const QString &objectName, const QString &title, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(title, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    auto *note = new QLabel(u"この検索パネルは準備中です。"_qs, this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    setEnabled(false);
}

PanelPlaceholder::~PanelPlaceholder() = default;

} // namespace Tomo::Ui
