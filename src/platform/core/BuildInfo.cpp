/*
 * Hands out HM_VERSION and HM_COMMIT as C strings, with no work at run time.
 */
#include "platform/core/BuildInfo.h"

#include "BuildCommit.h"

const char* BuildInfo::Version() {
    return HM_VERSION;
}

const char* BuildInfo::Commit() {
    return HM_COMMIT;
}
