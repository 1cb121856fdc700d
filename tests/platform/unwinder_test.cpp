// libunwind, linked for crash call stacks, exports the same unwinder entry points as the
// compiler's runtime; whichever library comes first serves every throw. libunwind's masks
// signals on each frame it steps, a system call apiece, so throws must bind to the compiler's.
// (The raise itself may be a sanitizer's wrapper, which forwards along the same order.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(Unwinder, ThrowsBindToTheCompilersUnwinder) {
    for (const char* entry : {"_Unwind_Resume", "_Unwind_GetLanguageSpecificData", "_Unwind_SetIP"}) {
        void* address = ::dlsym(RTLD_DEFAULT, entry);
        ASSERT_NE(address, nullptr) << entry;
        Dl_info info{};
        ASSERT_NE(::dladdr(address, &info), 0) << entry;
        EXPECT_THAT(info.dli_fname, testing::HasSubstr("libgcc_s")) << entry;
    }
}
