#pragma once

#include <QList>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace Tomo::Ui {

// A document that never loads anything: images, style sheets and any other resource named by its
// content are answered with nothing. The addresses asked for are kept, so a test can tell that none was.
class SafeTextDocument final : public QTextDocument
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SafeTextDocument)

public:
    explicit SafeTextDocument(QObject *parent = nullptr);
    ~SafeTextDocument() override = default;

    const QList<QUrl> &requestedResources() const { return m_requested; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QList<QUrl> m_requested;
};

// A read-only view of a text of the Web Service (an item caption, a hotel's details). The text is shown
// through Util::safeRichText(): its safe formatting is kept, and nothing in it is loaded, followed or run.
class SafeTextView final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SafeTextView)

public:
    explicit SafeTextView(QWidget *parent = nullptr);
    ~SafeTextView() override = default;

    // Shows the text; the characters in breakBefore get a line break before them.
    void setServiceText(const QString &text, QStringView breakBefore = {});

    SafeTextDocument *safeDocument() const { return m_document; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    SafeTextDocument *m_document = nullptr;
};

} // namespace Tomo::Ui
