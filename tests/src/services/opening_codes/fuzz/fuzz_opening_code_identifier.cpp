// libFuzzer target: identification and the embedded-action parser take any byte string.

#include "src/services/opening_codes/opening_codes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Decodes each input as UTF-8 text and checks that both forms of identify and the embedded-action
// parser agree on its kind. A disagreement aborts, which libFuzzer counts as a crash. No set-up is
// needed before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const kelta::OpeningCodeType kind = kelta::OpeningCodeIdentifier::identify(code);
    try {
        if (kelta::OpeningCodeIdentifier::identify(code, true) != kind) {
            std::abort();
        }
    } catch (const kelta::UnknownOpeningCodeFormat&) {
        if (kind != kelta::OpeningCodeType::UNKNOWN_CODE) {
            std::abort();
        }
    }
    try {
        kelta::EmbeddedActionParser::get_action(code);
        // get_action must succeed exactly for the embedded-action kind: success on another kind
        // aborts here, a ValueError on this kind aborts below.
        if (kind != kelta::OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION) {
            std::abort();
        }
    } catch (const kelta::ValueError&) {
        if (kind == kelta::OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION) {
            std::abort();
        }
    }
    return 0;
}
