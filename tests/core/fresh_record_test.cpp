#include "core/FreshRecord.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The two halves of a record's reset: the guard that counts its fields, so that a field added to a record is seen
// beside its keep-list, and the fresh start that keeps only what the list names.
namespace kovrane {
namespace fresh_record_test {

struct Place {
    int32_t x = 0, y = 0;
};
struct Before {
    int32_t id = 0;
    std::string name;
    Place place;
    int32_t pair[2] = {0, 0};
    std::array<int32_t, 6> slots{};
    std::optional<Place> last;
    std::function<void()> hook;
    std::map<int32_t, Place> byId;
    SDL_Texture* picture = nullptr;
};
// The same record with one field more, at the end and in the middle.
struct Grown {
    int32_t id = 0;
    std::string name;
    Place place;
    int32_t pair[2] = {0, 0};
    std::array<int32_t, 6> slots{};
    std::optional<Place> last;
    std::function<void()> hook;
    std::map<int32_t, Place> byId;
    SDL_Texture* picture = nullptr;
    bool added = false;
};
struct GrownInside {
    int32_t id = 0;
    bool added = false;
    std::string name;
    Place place;
    int32_t pair[2] = {0, 0};
    std::array<int32_t, 6> slots{};
    std::optional<Place> last;
    std::function<void()> hook;
    std::map<int32_t, Place> byId;
    SDL_Texture* picture = nullptr;
};

TEST(FreshRecord, TheGuardCountsEveryFieldSoAnAddedOneChangesIt) {
    // A nested record, a library type and a pointer count one each; a plain array one per element.
    static_assert(fieldCount<Before>() == 10);
    static_assert(fieldCount<Grown>() == 11);
    static_assert(fieldCount<GrownInside>() == 11);
    EXPECT_EQ(fieldCount<Grown>(), fieldCount<Before>() + 1);
    EXPECT_EQ(fieldCount<GrownInside>(), fieldCount<Before>() + 1);
}

TEST(FreshRecord, AResetKeepsOnlyWhatTheListNames) {
    Before r;
    r.id = 7;
    r.name = "하늘";
    r.place = {3, 4};
    r.slots[2] = 9;
    r.byId[1] = {1, 1};
    startFresh(r, [](Before& old, Before& fresh) { fresh.name = std::move(old.name); });
    EXPECT_EQ(r.name, "하늘");
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.place.x, 0);
    EXPECT_EQ(r.slots[2], 0);
    EXPECT_TRUE(r.byId.empty());
}

}  // namespace fresh_record_test
}  // namespace kovrane
