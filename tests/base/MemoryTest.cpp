#include "base/Memory.h"

#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {
volatile char* sink;  // keeps the compiler from leaving the block out
}

// Left to itself the C library gives a block this size a mapping of its own
// and hands it back at its free; kept, it comes from the heap and stays
// there for the next read.
TEST(KeepFreedMemory, ALargeBlockComesFromTheHeapAndStaysWhenFreed)
{
    base::KeepFreedMemory();
    constexpr size_t kBlock = size_t(24) << 20;
    const size_t mappedBefore = mallinfo2().hblkhd;
    char* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    block[kBlock - 1] = 1;
    sink = block;
    EXPECT_LT(mallinfo2().hblkhd, mappedBefore + kBlock) << "the block is a mapping of its own";
    std::free(block);
    EXPECT_GE(mallinfo2().fordblks, kBlock) << "the freed block went back to the system";
}
#endif
