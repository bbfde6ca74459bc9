// The text decoders: percent-decoding, the character references of answer texts, CP932 and UTF-8 bytes.
#include "fuzzsupport.h"
#include "util/sjis.h"
#include "util/utf8.h"
#include "webservice/encoding.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::utf16Of(data, size);
    WebService::urlDecode(text);
    WebService::decodeHtmlEntities(text);
    const QByteArrayView bytes(data, qsizetype(size));
    Util::decodeSjis(bytes);
    Util::splitSjisLines(bytes);
    Util::decodeUtf8(bytes);
    return 0;
}
