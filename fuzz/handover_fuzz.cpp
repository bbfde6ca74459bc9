// The hand-over message a second start sends to the running program.
#include "web/handover.h"

#include "fuzzsupport.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Web::readHandOverMessage(Fuzz::bytesOf(data, size));
    return 0;
}
