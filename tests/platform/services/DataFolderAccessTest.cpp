// Who else may write the data folder, from its mode bits.
#include "platform/services/DataFolderAccess.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(DataFolderAccess, AFolderOthersMayWriteIsNamedWithItsMode) {
    struct Case {
        mode_t mode;
        const char* expected; // nullptr: only the owner may write
    };
    const Case cases[] = {
        {0700, nullptr},
        {0755, nullptr},
        {0750, nullptr},
        {0777, "mode 0777"},
        {0775, "mode 0775"},
        {0770, "mode 0770"},
        {0757, "mode 0757"},
        {0722, "mode 0722"},
        // The sticky bit keeps each user to their own files, as in the system's temp folder.
        {01777, nullptr},
        {01770, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), c.mode), 0);
        auto why = DataFolderAccess::OthersMayWrite(dir.path());
        if (c.expected == nullptr)
            EXPECT_FALSE(why.has_value()) << *why;
        else
            EXPECT_EQ(why.value_or("(none)"), c.expected);
    }
    EXPECT_FALSE(DataFolderAccess::OthersMayWrite(TempDir().path() / "missing").has_value());
}
