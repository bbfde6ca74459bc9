/*
 * Shows Web Service text read-only through Util::safeRichText(), in a document whose
 * loadResource() records each requested address and returns an empty value.
 */
#include "ui/safetextview.h"

#include "util/richtext.h"

namespace Tomo::Ui {

SafeTextDocument::SafeTextDocument(QObject *parent)
    : QTextDocument(parent)
{ }

QVariant SafeTextDocument::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    m_requested.append(name);
    return {};
}

SafeTextView::SafeTextView(QWidget *parent)
    : QTextEdit(parent)
    , m_document(new SafeTextDocument(this))
{
    setDocument(m_document);
    setReadOnly(true);
    setAcceptRichText(false);
    setAcceptDrops(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void SafeTextView::setServiceText(const QString &text, QStringView breakBefore)
{
    m_document->setHtml(Util::safeRichText(text, breakBefore));
}

QVariant SafeTextView::loadResource(int type, const QUrl &name)
{
    // The view's own resource requests also go to the document, so they too are recorded and
    // answered with nothing.
    return m_document->loadResource(type, name);
}

} // namespace Tomo::Ui
