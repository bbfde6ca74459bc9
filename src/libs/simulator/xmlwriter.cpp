/*
 * Builds XML documents as UTF-8 bytes and writes the paging part of a REST search answer.
 * XmlWriter appends to one byte buffer and keeps a stack of open element names. It also keeps a
 * flag for whether the last start tag still lacks its '>', so attributes can follow it and an
 * element with no content collapses to "/>". Every text and attribute value passes through
 * escapeXml first. writeSearchPage uses the writer to emit one page of results.
 */
#include "xmlwriter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString escapeXml(QStringView text, bool attribute)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // isXmlChar sees single UTF-16 units, so a valid surrogate pair is copied whole here; a
        // lone surrogate reaches the next check and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c.isSurrogate() || !isXmlChar(c.unicode())) {
            continue;
        }
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += attribute ? u"&quot;"_s : u"\""_s;
            break;
        case u'\'':
            out += attribute ? u"&apos;"_s : u"'"_s;
            break;
        case u'\n':
        case u'\r':
        case u'\t':
            if (attribute) {
                // Inside an attribute, a raw tab or line end would be turned into a space when the
                // value is parsed, so it is written as a reference, e.g. '\n' becomes "&#10;".
                out += u"&#" + QString::number(c.unicode()) + u';';
            } else {
                out += c;
            }
            break;
        default:
            out += c;
        }
    }
    return out;
}

void XmlWriter::declaration()
{
    m_data += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

void XmlWriter::start(QStringView name)
{
    // Ends the parent's start tag with '>' before the child begins.
    closeStartTag();
    m_data += '<';
    m_data += name.toUtf8();
    m_open.append(name.toString());
    m_startTagOpen = true;
}

void XmlWriter::attribute(QStringView name, QStringView value)
{
    // After content has been written, or with no start tag pending, the attribute is silently
    // ignored.
    if (!m_startTagOpen) {
        return;
    }
    m_data += ' ';
    m_data += name.toUtf8();
    m_data += "=\"";
    m_data += escapeXml(value, true).toUtf8();
    m_data += '"';
}

void XmlWriter::end()
{
    if (m_open.isEmpty()) {
        return;
    }
    const QString name = m_open.takeLast();
    // The flag is still set only if nothing was written since start(), so the element becomes
    // "<name/>".
    if (m_startTagOpen) {
        m_data += "/>";
        m_startTagOpen = false;
    } else {
        m_data += "</";
        m_data += name.toUtf8();
        m_data += '>';
    }
}

void XmlWriter::element(QStringView name, QStringView text)
{
    start(name);
    this->text(text);
    end();
}

void XmlWriter::element(QStringView name, qint64 value)
{
    element(name, QString::number(value));
}

void XmlWriter::text(QStringView text)
{
    // Empty text leaves the start tag pending, which is why element(name, u"") yields "<name/>".
    if (text.isEmpty()) {
        return;
    }
    closeStartTag();
    m_data += escapeXml(text).toUtf8();
}

void XmlWriter::raw(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        return;
    }
    closeStartTag();
    m_data += bytes;
}

QByteArray XmlWriter::finish()
{
    while (!m_open.isEmpty()) {
        end();
    }
    return m_data;
}

void XmlWriter::closeStartTag()
{
    if (m_startTagOpen) {
        m_data += '>';
        m_startTagOpen = false;
    }
}

bool writeSearchPage(XmlWriter &xml, QList<qint64> &found, int page, int hits, int carrier, int maxPage,
    const std::function<bool(qint64, qint64)> &order, const std::function<void(qint64 index)> &writeRecord)
{
    const qint64 count = found.size();
    // For example, page 3 with hits 30 and count 75 gives first 60 and last 75; the header then
    // shows first 61, hits 15 and pageCount min(maxPage, 3).
    const qint64 first = qint64(page - 1) * hits;
    const qint64 last = std::min<qint64>(first + hits, count);
    if (first >= count) {
        return false;
    }
    // Sorts only the first `last` positions, including those before `first`, because which records
    // land on this page depends on the order of all earlier ones.
    std::partial_sort(found.begin(), found.begin() + last, found.end(), order);

    xml.element(u"count", count);
    xml.element(u"page", page);
    xml.element(u"first", first + 1);
    xml.element(u"last", last);
    xml.element(u"hits", last - first);
    xml.element(u"carrier", carrier);
    xml.element(u"pageCount", std::min<qint64>(maxPage, (count + hits - 1) / hits));
    xml.start(u"Items");
    for (qint64 i = first; i < last; ++i) {
        writeRecord(found.at(i));
    }
    xml.end();
    return true;
}

} // namespace Tomo::Simulator
