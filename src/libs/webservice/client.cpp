#include "client.h"

#include "ichiba_p.h"

#include "shell/appshell.h"
#include "shell/logging.h"
#include "util/messagebox.h"

#include <QUrl>

#include <pugixml.hpp>

#include <cstring>

namespace Tomo::WebService {

namespace {

bool isUnreserved(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'
        || c == u'_' || c == u'~';
}

RequestFailure failureOf(FetchOutcome outcome)
{
    switch (outcome) {
    case FetchOutcome::Answer:
        return RequestFailure::Unreadable;
    case FetchOutcome::TimedOut:
        return RequestFailure::TimedOut;
    case FetchOutcome::ConnectionRefused:
        return RequestFailure::ConnectionRefused;
    case FetchOutcome::HostNotFound:
        return RequestFailure::HostNotFound;
    case FetchOutcome::ProxyFailed:
        return RequestFailure::ProxyFailed;
    case FetchOutcome::NetworkError:
        return RequestFailure::NetworkError;
    case FetchOutcome::Cancelled:
        return RequestFailure::Cancelled;
    }
    return RequestFailure::NetworkError;
}

// Answers of the service nest fewer than ten levels; anything this deep is not one of them.
constexpr int MaxAnswerDepth = 1000;

// The next node after `node` in document order below `root`, skipping the nodes under `node` unless
// `descend`; a null node after the last one. Follows the parent links, so no depth is too deep for it.
pugi::xml_node nextInDocument(const pugi::xml_node &root, pugi::xml_node node, bool descend)
{
    if (descend && node.first_child()) {
        return node.first_child();
    }
    while (node != root) {
        if (const pugi::xml_node sibling = node.next_sibling()) {
            return sibling;
        }
        node = node.parent();
    }
    return {};
}

void findAll(const pugi::xml_node &root, const char *name, QList<pugi::xml_node> &out, bool intoMatches)
{
    for (pugi::xml_node node = root.first_child(); node;) {
        bool descend = node.type() == pugi::node_element;
        if (descend && std::strcmp(node.name(), name) == 0) {
            out.append(node);
            descend = intoMatches;
        }
        node = nextInDocument(root, node, descend);
    }
}

// Whether some node lies more than maxDepth levels below the root.
bool nestsDeeperThan(const pugi::xml_node &root, int maxDepth)
{
    int depth = 0;
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.first_child()) {
            if (++depth > maxDepth) {
                return true;
            }
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        node = node == root ? pugi::xml_node() : node.next_sibling();
    }
    return false;
}

} // namespace

Endpoints Endpoints::local(const QString &base)
{
    Endpoints endpoints;
    endpoints.restBase = base;
    endpoints.applicationBase = base;
    endpoints.affiliatePointBase = base + u"/pt"_qs;
    endpoints.affiliateHybridBase = base + u"/hb"_qs;
    const QUrl url(base);
    endpoints.booksHost = url.host() + u":"_qs + QString::number(url.port()) + u"/books"_qs;
    endpoints.marketplaceDomain = url.host() + u":"_qs + QString::number(url.port());
    return endpoints;
}

bool Endpoints::isLoopback() const
{
    const QString host = QUrl(restBase).host();
    return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
}

QString encodeCode(QStringView code)
{
    QString out;
    out.reserve(code.size());
    const QByteArray utf8 = code.toUtf8();
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80 && isUnreserved(char16_t(c))) {
            out += QChar(c);
        } else {
            out += u'%' + QString::number(c, 16).toUpper().rightJustified(2, u'0');
        }
    }
    return out;
}

QString requestFailureMessage(RequestFailure failure)
{
    switch (failure) {
    case RequestFailure::None:
    case RequestFailure::ServerErrors:
        return {};
    case RequestFailure::Unreadable:
        return u"Webサービスの応答を読み取れませんでした。"_qs;
    case RequestFailure::TimedOut:
        return u"Webサービスが時間内に応答しませんでした（タイムアウト）。"_qs;
    case RequestFailure::ConnectionRefused:
        return u"Webサービスに接続できませんでした（接続が拒否されました）。"_qs;
    case RequestFailure::HostNotFound:
        return u"Webサービスのサーバーが見つかりませんでした。"_qs;
    case RequestFailure::ProxyFailed:
        return u"プロキシサーバーに接続できませんでした。プロキシの設定を確認してください。"_qs;
    case RequestFailure::NetworkError:
        return u"通信エラーのためWebサービスに接続できませんでした。"_qs;
    case RequestFailure::Cancelled:
        return u"中止しました"_qs;
    }
    return {};
}

Client::Client(Transport *transport, Endpoints endpoints, Util::TickSource ticks)
    : m_transport(transport)
    , m_endpoints(std::move(endpoints))
    , m_ticks(std::move(ticks))
{
}

void Client::setDeveloperIds(const QStringList &ids)
{
    m_developerIds = ids;
    m_developerIdIndex = 0;
    for (const QString &id : ids) {
        Shell::DebugLogger::instance()->addSecret(id);
    }
}

QString Client::buildRestPrefix(QStringView apiVersion)
{
    QString id;
    if (!m_developerIds.isEmpty()) {
        m_developerIdIndex %= m_developerIds.size();
        id = m_developerIds.at(m_developerIdIndex);
        m_developerIdIndex = (m_developerIdIndex + 1) % m_developerIds.size();
    }
    return m_endpoints.restBase + u"/rws/" + apiVersion + u"/rest?developerId=" + encodeCode(id)
        + u"&affiliateId=" + QStringView(AffiliateId);
}

QString Client::buildApplicationPrefix(QStringView service, QStringView version) const
{
    const QString id = m_developerIds.value(0);
    return m_endpoints.applicationBase + u"/services/api/" + service + u"/Search/" + version
        + u"?applicationId=" + encodeCode(id) + u"&affiliateId=" + QStringView(AffiliateId) + u"&format=xml";
}

bool Client::requestXml(const QString &url, pugi::xml_document &document)
{
    Shell::setStatusLamp(true);
    m_lastFailure = RequestFailure::None;
    const auto fail = [&](RequestFailure failure) {
        document.reset();
        m_lastFailure = failure;
        Shell::setStatusLamp(false);
        return false;
    };
    int attempts = 0;
    int unanswered = 0;
    for (;;) {
        if (isCancelled()) {
            return fail(RequestFailure::Cancelled);
        }
        if (m_lastRequestTick != 0) {
            Util::waitUntilTick(m_lastRequestTick, m_minRequestInterval, true, true, m_ticks);
            if (isCancelled()) {
                return fail(RequestFailure::Cancelled);
            }
        }
        const FetchResult result
            = m_transport ? m_transport->fetch(url, m_timeLimitSeconds) : FetchResult::failure(FetchOutcome::NetworkError);
        m_lastRequestTick = m_ticks.now();
        RequestFailure failure = RequestFailure::Unreadable;
        if (result.answered()) {
            if (loadAnswer(result.body, document)) {
                readApiStatus(document);
                Shell::debugLog(u"API Status = "_qs + m_apiStatus + u":"_qs + m_apiStatusMessage);
                if (m_apiStatus != u"ServerError") {
                    break;
                }
                failure = RequestFailure::ServerErrors;
            }
        } else {
            failure = failureOf(result.outcome);
            Shell::debugLog(u"x Download: "_qs + result.errorText);
            if (failure == RequestFailure::Cancelled) {
                return fail(failure);
            }
            ++unanswered;
        }
        ++attempts;
        if (attempts >= MaxAttempts || unanswered >= MaxUnansweredAttempts) {
            return fail(failure);
        }
        Shell::debugLog(u"Retry Count("_qs + QString::number(attempts) + u")"_qs);
    }
    Shell::setStatusLamp(false);
    return m_apiStatus == u"Success";
}

QString Client::readApiStatus(const pugi::xml_document &document)
{
    QString status;
    QString message;
    if (const pugi::xml_node node = findElement(document, "Status")) {
        status = nodeText(node);
        if (const pugi::xml_node messageNode = findElement(document, "StatusMsg")) {
            message = nodeText(messageNode);
        }
    }
    if (status.isEmpty()) {
        if (const pugi::xml_node node = findElement(document, "error")) {
            status = nodeText(node);
        }
        if (const pugi::xml_node node = findElement(document, "error_description")) {
            message = nodeText(node);
        }
        if (status.isEmpty()) {
            status = u"Success"_qs;
        }
    }
    m_apiStatus = status;
    m_apiStatusMessage = message;
    return status;
}

ResultRange Client::runPages(int pageFrom, int pageTo, const std::function<int(int)> &readPage,
                             const QStringList &emptyPageLines, ProgressSink *progress)
{
    ResultRange range;
    if (progress) {
        progress->start(pageTo - pageFrom + 1);
    }
    for (int page = pageFrom; page <= pageTo; ++page) {
        if (readPage(page) == 0) {
            if (progress) {
                progress->finish();
            }
            for (const QString &line : emptyPageLines) {
                Shell::debugLog(line);
            }
            break;
        }
        range.count = m_lastPageInfo.count;
        range.pageCount = m_lastPageInfo.pageCount;
        if (range.first == -1) {
            range.first = std::max(range.last, m_lastPageInfo.first);
        }
        range.last = std::max(range.last, m_lastPageInfo.last);
        if (progress) {
            progress->setValue(page - pageFrom + 1);
        }
    }
    if (progress) {
        progress->finish();
    }
    Shell::debugLog(u"o Success "_qs + QString::number(range.first) + u" - "_qs + QString::number(range.last) + u"/"_qs
                    + QString::number(range.count));
    return range;
}

bool Client::beginRead(QStringView readerName, const QString &url, pugi::xml_document &document, bool searchAnswer)
{
    Shell::debugLog(u"RakutenAPI "_qs + readerName + u"\t//----"_qs);
    if (!requestXml(url, document)) {
        return false;
    }
    if (searchAnswer) {
        m_lastPageInfo = readPageInfo(document);
    }
    return true;
}

void Client::readFailed(QStringView readerName, const QString &detail)
{
    const QString text = readerName + u": "_qs + detail;
    Shell::debugLog(u"x Read Error "_qs + text);
    if (Shell::isPremium()) {
        Util::showMessage(text, Util::MessageIcon::Error);
    }
}

bool Client::readDocument(QStringView readerName, const QString &url, bool searchAnswer,
                          const std::function<void(const pugi::xml_node &document, QString *error)> &read)
{
    pugi::xml_document document;
    if (!beginRead(readerName, url, document, searchAnswer)) {
        return false;
    }
    QString error;
    read(document, &error);
    if (!error.isEmpty()) {
        readFailed(readerName, error);
    }
    return true;
}

PageInfo readPageInfo(const pugi::xml_document &document)
{
    PageInfo info;
    const struct
    {
        const char *name;
        qint32 PageInfo::*field;
    } fields[] = {
        {"count", &PageInfo::count},  {"recordCount", &PageInfo::count}, {"page", &PageInfo::page},
        {"first", &PageInfo::first},  {"last", &PageInfo::last},         {"hits", &PageInfo::hits},
        {"carrier", &PageInfo::carrier}, {"pageCount", &PageInfo::pageCount},
    };
    for (const auto &field : fields) {
        if (const pugi::xml_node node = findElement(document, field.name)) {
            const std::optional<qint64> value = toInteger(nodeText(node));
            if (value && *value >= std::numeric_limits<qint32>::min() && *value <= std::numeric_limits<qint32>::max()) {
                info.*field.field = qint32(*value);
            }
        }
    }
    return info;
}

bool loadAnswer(const QByteArray &bytes, pugi::xml_document &document)
{
    document.reset();
    if (bytes.isEmpty()) {
        return false;
    }
    // The text of an element is kept in the element itself when it comes first (see nodeText()): a page of
    // an answer has thousands of small texts, and this spares a node for each.
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!result || !document.document_element()) {
        return false;
    }
    // The readers and whatever the document is handed on to are not all made for any depth.
    if (nestsDeeperThan(document, MaxAnswerDepth)) {
        document.reset();
        return false;
    }
    return true;
}

pugi::xml_node findElement(const pugi::xml_node &node, const char *name)
{
    return node.find_node([name](const pugi::xml_node &each) {
        return each.type() == pugi::node_element && std::strcmp(each.name(), name) == 0;
    });
}

QList<pugi::xml_node> findElements(const pugi::xml_node &node, const char *name)
{
    QList<pugi::xml_node> out;
    findAll(node, name, out, true);
    return out;
}

QList<pugi::xml_node> findOutermostElements(const pugi::xml_node &node, const char *name)
{
    QList<pugi::xml_node> out;
    findAll(node, name, out, false);
    return out;
}

std::optional<QString> childText(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_node child = node.child(name);
    if (!child) {
        return std::nullopt;
    }
    return nodeText(child);
}

QString nodeText(const pugi::xml_node &node)
{
    return Detail::withElementBytes(node, [](std::string_view bytes) {
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    });
}

std::optional<qint64> toInteger(QStringView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> toNumber(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace Tomo::WebService
