#include "common/Errors.h"
#include "data/fb/FbDatabase.h"

#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

// Any bytes as the server's answer to the attached-users request: a list, a request for a larger buffer, or a
// Danish error, and never a read past the answer (the fuzzer's buffer has exactly the answer's size).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const Gobelinox::Fb::AttachedUsersAnswer answer = Gobelinox::Fb::parseAttachedUsers(data, size);
        // Each name takes at least its item's four bytes.
        FUZZ_CHECK(qsizetype(answer.users.size()) * 4 <= qsizetype(size), answer.users.join(QLatin1Char(',')));
        for (const QString& user : answer.users)
            FUZZ_CHECK(user.size() <= 255, user);
    } catch (const Gobelinox::Error& e) {
        FUZZ_CHECK(!e.message().isEmpty(), QString());
    }
    return 0;
}
