#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tomo::Util {

// A text kept as its UTF-8 bytes and turned into a QString only when it is asked for.
//
// The texts of the downloaded answers (thirty items a page, each with a description of several kilobytes,
// its name, shop, addresses and pictures) are read far more often than they are shown; keeping the bytes the
// answer came in spares converting every one nobody looks at. Texts read together may share one buffer
// (see Utf8TextPool): a text is then a part of it, and copying a text never copies the bytes.
class Utf8Text
{
public:
    Utf8Text() = default;
    explicit Utf8Text(const QByteArray &utf8)
        : m_buffer(utf8)
        , m_size(utf8.size())
    { }
    explicit Utf8Text(QStringView text)
        : Utf8Text(text.toUtf8())
    { }
    // Any QString may stand where a text is wanted; the other way round is toString().
    Utf8Text(const QString &text)
        : Utf8Text(text.toUtf8())
    { }

    QByteArrayView utf8() const { return QByteArrayView(m_buffer.constData() + m_offset, m_size); }
    QString toString() const { return QString::fromUtf8(utf8()); }
    bool isEmpty() const { return m_size == 0; }

    // The texts are compared by their bytes, wherever they are kept; with a QString by their characters,
    // without converting either.
    friend bool operator==(const Utf8Text &a, const Utf8Text &b) { return a.utf8() == b.utf8(); }
    friend bool operator==(const Utf8Text &a, QStringView b)
    {
        return QAnyStringView::equal(QUtf8StringView(a.utf8().data(), a.utf8().size()), b);
    }
    friend bool operator==(const Utf8Text &a, const QString &b) { return a == QStringView(b); }

    // What QCOMPARE prints for a text.
    friend char *toString(const Utf8Text &text)
    {
        const QByteArray quoted = '"' + text.utf8().toByteArray() + '"';
        return qstrdup(quoted.constData());
    }

private:
    friend class Utf8TextPool;

    QByteArray m_buffer;
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
};

// Gathers the texts of one record into one buffer, so that reading a record allocates once rather than once
// per text. add() and append() copy the bytes at once; the texts receive them at finish(), and must not be
// moved or destroyed before that.
class Utf8TextPool
{
public:
    // expectedBytes: the room taken at once for the texts of a record, to spare growing the buffer.
    explicit Utf8TextPool(qsizetype expectedBytes = 0)
        : m_initialBytes(expectedBytes)
        , m_expectedBytes(expectedBytes)
    { }
    Utf8TextPool(const Utf8TextPool &) = delete;
    Utf8TextPool &operator=(const Utf8TextPool &) = delete;

    void add(Utf8Text &text, QByteArrayView bytes)
    {
        append(bytes);
        commit(text);
    }

    // A text built piece by piece: the bytes appended since the last commit() become the text.
    void append(QByteArrayView bytes)
    {
        if (!bytes.isEmpty()) {
            std::memcpy(appendRoom(bytes.size()), bytes.data(), size_t(bytes.size()));
            appended(bytes.size());
        }
    }
    // Room for up to maxBytes more bytes of the text being built, for writing them in place; appended()
    // then counts the bytes written there.
    char *appendRoom(qsizetype maxBytes)
    {
        if (m_used + maxBytes > m_buffer.size()) {
            grow(maxBytes);
        }
        return m_buffer.data() + m_used;
    }
    void appended(qsizetype bytes) { m_used += bytes; }

    void commit(Utf8Text &text)
    {
        m_pending.push_back({ &text, m_committed, m_used - m_committed });
        m_committed = m_used;
    }

    // Every text added since the last finish() gets its bytes; the pool is empty again afterwards. The room
    // not used is given back (shrinking in place), and the next record starts with room for a little more
    // than this one needed.
    void finish()
    {
        m_buffer.truncate(m_used);
        m_buffer.squeeze();
        for (const Pending &pending : m_pending) {
            pending.text->m_buffer = m_buffer;
            pending.text->m_offset = pending.offset;
            pending.text->m_size = pending.size;
        }
        m_pending.clear();
        m_expectedBytes = std::max(m_initialBytes, m_used + m_used / 4);
        m_buffer = QByteArray();
        m_used = 0;
        m_committed = 0;
    }

private:
    struct Pending
    {
        Utf8Text *text;
        qsizetype offset;
        qsizetype size;
    };
    // The buffer's size is its room; the bytes written so far are m_used, which becomes its size at finish().
    void grow(qsizetype needed)
    {
        m_buffer.resize(std::max({ m_expectedBytes, m_used + needed, m_buffer.size() * 2 }));
    }

    qsizetype m_initialBytes = 0;
    qsizetype m_expectedBytes = 0;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    qsizetype m_committed = 0;
    std::vector<Pending> m_pending;
};

} // namespace Tomo::Util
