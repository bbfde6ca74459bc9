#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace Tomo::Simulator {

// Escapes text for XML character data, or for an attribute value when `attribute` is true. Characters
// that XML 1.0 cannot carry (control characters other than tab and line ends, lone surrogates)
// are dropped.
QString escapeXml(QStringView text, bool attribute = false);

// Writes an XML document as UTF-8, escaping every text and attribute value. Elements are closed
// in order by end(); an element without content is written as an empty-element tag.
class XmlWriter final
{
public:
    // Starts the document with the XML declaration (version 1.0, UTF-8).
    void declaration();
    void start(QStringView name);
    // An attribute of the element just started (before any content).
    void attribute(QStringView name, QStringView value);
    void end();
    // <name>text</name>, or <name/> when the text is empty.
    void element(QStringView name, QStringView text);
    void element(QStringView name, qint64 value);
    // Escaped character data inside the current element.
    void text(QStringView text);
    // Bytes written as they are (a fragment another writer produced).
    void raw(const QByteArray &bytes);
    // Closes every element still open and returns the document.
    QByteArray finish();

private:
    void closeStartTag();

    QByteArray m_data;
    QList<QString> m_open;
    bool m_startTagOpen = false;
};

// The paging header of a REST search answer ("count", "page", "first", "last", "hits" as the records
// on the page, "carrier", "pageCount" up to maxPage) and its "Items" element with the page's
// records, each written by writeRecord. The found records are sorted by order only as far as the
// page reaches. False, writing nothing, when the page starts past the last record.
bool writeSearchPage(XmlWriter &xml, QList<qint64> &found, int page, int hits, int carrier, int maxPage,
    const std::function<bool(qint64, qint64)> &order, const std::function<void(qint64 index)> &writeRecord);

} // namespace Tomo::Simulator
