#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/shared_image.h"

using namespace Kavo;

namespace {

// An application whose image reader knows every name but "missing": each read makes a 2 x 1 image.
class ReadingApp : public KavoAppBase {
public:
    DDImage* GetImage(const std::string& fileName, bool commitBits,
                      int32_t = ImageLib::kDefaultAlphaOnlyColor) override {
        // Logged before the name is checked, so a failed read counts too; the lookup test relies
        // on this for its third read.
        mReads.push_back(fileName);
        if (fileName == "missing")
            return nullptr;
        auto* image = new DDImage(mDDInterface.get());
        const uint32_t bits[2] = {0xFF112233, 0xFF445566};
        image->SetBits(bits, 2, 1, commitBits);
        image->mFilePath = fileName;
        return image;
    }

    std::vector<std::string> mReads;
};

} // namespace

TEST(SharedImage, LookupByNameAndVariantInAnyLetterCase) {
    ReadingApp app;
    bool created = false;
    SharedImageRef leaf = app.GetSharedImage("Images\\Leaf.png", "", &created);
    EXPECT_TRUE(created);
    ASSERT_NE(leaf.GetDDImage(), nullptr);
    EXPECT_EQ(leaf.GetDDImage()->mFilePath, "Images\\Leaf.png") << "read with its letter case unchanged";

    SharedImageRef same = app.GetSharedImage("IMAGES\\leaf.PNG", "", &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(same.GetDDImage(), leaf.GetDDImage());

    // The variant is part of the key: the same path with "Big" is a second entry with its own
    // read, which brings the log to 2.
    SharedImageRef big = app.GetSharedImage("images\\leaf.png", "Big", &created);
    EXPECT_TRUE(created);
    EXPECT_NE(big.GetDDImage(), leaf.GetDDImage());
    EXPECT_EQ(app.GetSharedImage("images\\leaf.png", "BIG").GetDDImage(), big.GetDDImage());
    EXPECT_EQ(app.mReads.size(), 2u);

    // '!' names are images to draw into: empty, never read.
    SharedImageRef canvas = app.GetSharedImage("!canvas", "", &created);
    EXPECT_TRUE(created);
    ASSERT_NE(canvas.GetDDImage(), nullptr);
    EXPECT_EQ(canvas.GetDDImage()->mWidth, 0);
    EXPECT_EQ(app.mReads.size(), 2u);

    // An unreadable file keeps an empty entry: asked again, it is not read again.
    SharedImageRef missing = app.GetSharedImage("missing", "", &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(missing.GetDDImage(), nullptr);
    EXPECT_EQ(app.GetSharedImage("MISSING", "", &created).GetDDImage(), nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(app.mReads.size(), 3u);
}

TEST(SharedImage, FreedAtTheUpdateAfterTheLastReferenceGoes) {
    ReadingApp app;
    const size_t imagesBefore = app.GetMemoryImageCount();
    SharedImageRef first = app.GetSharedImage("leaf.png", "");
    // Kept to read the count once the inner references are gone; valid only while the entry stays
    // in the table, so it is not used after the clean-up.
    SharedImage* shared = first.mSharedImage;
    {
        SharedImageRef copy(first);
        SharedImageRef assigned;
        assigned = first;
        // One each for first, copy and assigned; leaving the block takes off two.
        EXPECT_EQ(shared->mRefCount, 3);
    }
    EXPECT_EQ(shared->mRefCount, 1);
    EXPECT_FALSE(app.mCleanSharedImages);

    app.UpdateFrames();
    EXPECT_EQ(app.mSharedImageMap.size(), 1u) << "still referenced";

    // The count goes from 1 to 0, which only raises the flag; the image lives on until
    // UpdateFrames runs.
    first.Release();
    EXPECT_EQ(first.GetImage(), nullptr);
    EXPECT_TRUE(app.mCleanSharedImages);
    EXPECT_EQ(app.GetMemoryImageCount(), imagesBefore + 1) << "kept until the clean-up";

    app.UpdateFrames();
    EXPECT_FALSE(app.mCleanSharedImages);
    EXPECT_TRUE(app.mSharedImageMap.empty());
    EXPECT_EQ(app.GetMemoryImageCount(), imagesBefore);

    bool created = false;
    SharedImageRef again = app.GetSharedImage("leaf.png", "", &created);
    EXPECT_TRUE(created) << "made anew after the clean-up";
    EXPECT_EQ(app.mReads.size(), 2u);
}

TEST(SharedImage, UnsharedImagesAndAssignment) {
    ReadingApp app;
    // Declared before the references that will point at it, so it is destroyed after them.
    MemoryImage own;
    SharedImageRef ref = app.GetSharedImage("leaf.png", "");
    DDImage* shared = ref.GetDDImage();

    SharedImageRef both(ref);
    both.mUnsharedImage = &own;
    EXPECT_EQ(both.GetImage(), &own) << "the unshared image comes first";
    EXPECT_EQ(both.GetDDImage(), shared);
    EXPECT_EQ(static_cast<MemoryImage*>(both), &own);

    SharedImageRef copied(both);
    EXPECT_EQ(copied.GetImage(), &own) << "a copy takes the unshared image";
    SharedImageRef assigned;
    assigned = both;
    EXPECT_EQ(assigned.GetImage(), shared) << "an assignment does not";

    assigned.AssignUnshared(&own);
    EXPECT_EQ(assigned.GetImage(), &own);
    EXPECT_EQ(assigned.GetDDImage(), nullptr);
    // ref, both and copied still hold the entry; assigned made it 4 until AssignUnshared gave up
    // its share.
    EXPECT_EQ(ref.mSharedImage->mRefCount, 3);
}

// Counts stay exact when references are copied and dropped on several threads at once.
TEST(SharedImage, ReferenceCountsAreAtomic) {
    ReadingApp app;
    SharedImageRef ref = app.GetSharedImage("leaf.png", "");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&ref] {
            // Each pass takes two references and drops both, so four threads make 160000 rises and
            // as many falls; a single lost update would leave the final count off 1.
            for (int i = 0; i < 20000; ++i) {
                SharedImageRef copy(ref);
                SharedImageRef other;
                other = copy;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ref.mSharedImage->mRefCount, 1);
    // ref holds its reference throughout, so the count never reaches 0 and no clean-up may be
    // asked for.
    EXPECT_FALSE(app.mCleanSharedImages);
}
