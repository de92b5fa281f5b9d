/*
 * Checks how four strategies pick a catalogue entry for a level index at or beyond the end of the
 * level list. A test asks for an index and compares the returned entry, by address or by position,
 * with the one expected. The half and unique strategies keep a comma-separated queue, the last
 * index and the last two positions in a key-value store, so their tests seed that store, draw, and
 * read the keys back. Indexes are mostly asked in rising order, because a new index draws from the
 * queue while the last index and the one before it are answered from the remembered positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>

#include "LevelsCatalogue.h"
#include "platform/engine/Random.h"
#include "support/TestWorld.h"

namespace {

using namespace Tolmo::GameCore::Configs;
using levels_test::Catalogue;
using levels_test::Entry;
using platform::engine::LogLevel;
using platform::store::MemoryKeyValueStore;

// The catalogue position of an answer ("L7" → 7).
int Position(const Entry& entry) {
    // Skips one letter and parses the rest, so an id such as "only" or "X" makes std::stoi throw.
    // Tests with such ids compare addresses instead.
    return std::stoi(entry.LevelId.substr(1));
}

// Lets a slice of draws be compared by content, whatever its order. The vector comes by value, so
// sorting leaves the drawn sequence as it was.
std::vector<int> Sorted(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// The upper end is left out: Range(3, 5) is 3, 4. It needs to >= from, since the difference is
// cast to an unsigned size.
std::vector<int> Range(int from, int to) {
    std::vector<int> values(static_cast<size_t>(to - from));
    std::iota(values.begin(), values.end(), from);
    return values;
}

// Builds a strategy and gives it the store if T derives from StoredRepeatLevelsConfig. For another
// T the branch is discarded at compile time, so that class needs no SetStore. Draws read and write
// the caller's own store, which must therefore live as long as the strategy is used.
template <class T>
std::unique_ptr<T> Over(MemoryKeyValueStore& store) {
    auto strategy = std::make_unique<T>();
    if constexpr (std::is_base_of_v<StoredRepeatLevelsConfig, T>) strategy->SetStore(store);
    return strategy;
}

// The stored queue text, split by hand ("" is no queue).
std::vector<int> SplitQueue(const std::string& text) {
    // An empty text yields no parts and so an empty vector, while "0,1" yields 0 and 1. A part
    // that is not a number throws and fails the test.
    std::vector<int> queue;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) queue.push_back(std::stoi(part));
    return queue;
}

TEST(RepeatQueueTest, CyclesTheRepeatableEntriesAndAnswersTheFirstEntryOfAnId) {
    MemoryKeyValueStore store;
    RepeatQueueLevelsConfig queue;
    // The three repeatable positions are walked round from the end of the list: index 12 is 2 past
    // the count of 10 and gives the third one, 7, while index 40 is 30 past it, and 30 mod 3 is 0,
    // giving position 2 again.
    const auto levels = Catalogue(10, {2, 5, 7});
    const std::pair<int, int> expected[] = {{10, 2}, {11, 5}, {12, 7}, {13, 2}, {40, 2}};
    // Comparing addresses shows that the answer refers into the caller's vector and is not a copy
    // of an equal entry.
    for (auto [index, position] : expected) EXPECT_EQ(&queue.GetRepeatLevel(index, levels), &levels[position]);

    // Both entries share one id and differ in their flag, yet the first is expected for either
    // index: the id decides which entry comes back, not the place where the repeatable one was
    // found.
    std::vector<Entry> duplicates = {{"X", false, {"a"}}, {"X", true, {"b"}}};
    EXPECT_EQ(&queue.GetRepeatLevel(2, duplicates), &duplicates[0]);
    EXPECT_EQ(&queue.GetRepeatLevel(3, duplicates), &duplicates[0]);
}

TEST(RepeatRandomTest, SameIndexSameEntryAndTheGlobalGeneratorIsLeftAlone) {
    using platform::engine::Random;
    testing_support::TestWorld world;
    RepeatRandomLevelsConfig random;
    const auto levels = Catalogue(10, {1, 4, 6, 8});

    Random::InitState(1234);
    const Random::State before = Random::GetState();
    const Entry& first = random.GetRepeatLevel(15, levels);
    EXPECT_EQ(Random::GetState(), before);
    // Takes the number that follows the first pick, then rewinds and picks again. Getting the same
    // number shows that a pick neither consumes from the global generator nor reseeds it.
    const uint32_t next = Random::NextUInt();
    Random::SetState(before);
    EXPECT_EQ(&random.GetRepeatLevel(15, levels), &first);
    EXPECT_EQ(Random::NextUInt(), next);

    // Fifty indexes over four candidates must reach each repeatable position and no other. Asking
    // twice inside the loop also shows that the pick depends on the index and not on how often it
    // is asked.
    std::set<int> seen;
    for (int index = 10; index < 60; ++index) {
        const Entry& entry = random.GetRepeatLevel(index, levels);
        EXPECT_TRUE(entry.RepeatLevel) << index;
        EXPECT_EQ(&random.GetRepeatLevel(index, levels), &entry) << index;
        seen.insert(Position(entry));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 4, 6, 8}));
}

TEST(RepeatRandomHalfTest, AFreshQueueIsTheFirstHalfShuffledThenTheSecond) {
    struct Case {
        int count, b;
    };
    // b = 1 for one entry or none, else the smallest integer not below half the count.
    for (Case c : {Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 3}, Case{8, 4}}) {
        std::set<std::vector<int>> orders;
        for (int index = c.count; index < c.count + 20; ++index) {
            SCOPED_TRACE(testing::Message() << "count " << c.count << " index " << index);
            // A new store and strategy per index force a fresh queue each time; a shared store
            // would just continue the queue of the index before.
            MemoryKeyValueStore store;
            auto half = Over<RepeatRandomHalfLevelsConfig>(store);
            // The draw removes the front position before the queue is stored, so the full order is
            // the answer followed by the stored text. For five entries that is one position plus
            // four stored ones.
            std::vector<int> queue = {Position(half->GetRepeatLevel(index, Catalogue(c.count)))};
            for (int rest : SplitQueue(store.GetString("rrhlc.rlik"))) queue.push_back(rest);
            // This has to stop the test, because the slices below would run past the end of a
            // shorter queue.
            ASSERT_EQ(queue.size(), static_cast<size_t>(c.count));
            // With count 5 and b 3, the first three positions are 0, 1, 2 in some order and the
            // last two are 3, 4 in some order.
            EXPECT_EQ(Sorted({queue.begin(), queue.begin() + c.b}), Range(0, c.b));
            EXPECT_EQ(Sorted({queue.begin() + c.b, queue.end()}), Range(c.b, c.count));
            orders.insert(queue);
        }
        // Two entries allow a single order and three allow two, so variety is asked for from four
        // entries on, where two halves of two give four possible orders.
        if (c.count >= 4) {
            EXPECT_GT(orders.size(), 1u) << "the shuffle's seed is the level index";
        }
    }
}

TEST(RepeatRandomHalfTest, DrawsTakeTheStoredQueueInOrderAndEachNewCyclePlaysTheEarlierHalfFirst) {
    MemoryKeyValueStore store;
    auto half = Over<RepeatRandomHalfLevelsConfig>(store);
    const auto levels = Catalogue(5);
    store.SetString("rrhlc.rlik", "2,0,1,4,3");

    struct Draw {
        // A row holds the draw and the state stored after it. Index 6 takes 0 from "0,1,4,3",
        // leaves "1,4,3", makes 0 the last position and moves 2 to the previous one. In the first
        // row no position was stored before, and the previous one reads 0.
        int index, position;
        const char* queue;
        int last, previous;
    };
    for (const Draw& d : {Draw{5, 2, "0,1,4,3", 2, 0}, Draw{6, 0, "1,4,3", 0, 2}, Draw{7, 1, "4,3", 1, 0},
                          Draw{8, 4, "3", 4, 1}, Draw{9, 3, "", 3, 4}}) {
        SCOPED_TRACE(d.index);
        EXPECT_EQ(Position(half->GetRepeatLevel(d.index, levels)), d.position);
        // The fallbacks "x" and -9 would show up for a missing key, so the last row proves that a
        // used-up queue is stored as empty text and not removed.
        EXPECT_EQ(store.GetString("rrhlc.rlik", "x"), d.queue);
        EXPECT_EQ(store.GetInt("rrhlc.rlli", -9), d.last);
        EXPECT_EQ(store.GetInt("rrhlc.rlll", -9), d.index);
        EXPECT_EQ(store.GetInt("rrhlc.rlpi", -9), d.previous);
    }

    std::vector<int> drawn;
    // Index 9 emptied the queue, so index 10 begins a new cycle and fifteen draws make exactly
    // three cycles of five. Starting at another point would misalign the slices below.
    for (int index = 10; index < 10 + 15; ++index) drawn.push_back(Position(half->GetRepeatLevel(index, levels)));
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const auto start = drawn.begin() + cycle * 5;
        EXPECT_EQ(Sorted({start, start + 3}), Range(0, 3));
        EXPECT_EQ(Sorted({start + 3, start + 5}), Range(3, 5));
    }
}

TEST(RepeatRandomHalfTest, ReaskingTheLastIndexDoesNotDrawAndTheIndexBeforeGetsItsOwnDraw) {
    MemoryKeyValueStore store;
    auto half = Over<RepeatRandomHalfLevelsConfig>(store);
    const auto levels = Catalogue(7, {0, 2, 3, 5, 6});
    // Twelve draws use up two cycles of five and two positions of the third. Indexes 19 and 20
    // then take two more, which leaves one position queued, so a stray draw would change the
    // stored text.
    for (int index = 7; index < 19; ++index) half->GetRepeatLevel(index, levels);
    const Entry& at19 = half->GetRepeatLevel(19, levels);
    const Entry& at20 = half->GetRepeatLevel(20, levels);
    const std::string queue = store.GetString("rrhlc.rlik");

    EXPECT_EQ(&half->GetRepeatLevel(20, levels), &at20);
    EXPECT_EQ(store.GetString("rrhlc.rlik"), queue);
    // One step back is answered from the previous position. The last index stays 20 afterwards, so
    // looking back does not rewind the strategy.
    EXPECT_EQ(&half->GetRepeatLevel(19, levels), &at19);
    EXPECT_EQ(store.GetString("rrhlc.rlik"), queue);
    EXPECT_EQ(store.GetInt("rrhlc.rlll"), 20);
}

TEST(RepeatRandomHalfTest, ASingleEntryCatalogueAnswersItsEntryAndStaleIndexesAreDrawnAway) {
    MemoryKeyValueStore store;
    auto half = Over<RepeatRandomHalfLevelsConfig>(store);
    const std::vector<Entry> single = {{"only", false, {"s"}}};
    // The entry is answered although it is not marked repeatable, and no key is written: a list of
    // one needs no queue.
    EXPECT_EQ(&half->GetRepeatLevel(4, single), &single[0]);
    EXPECT_TRUE(store.Keys().empty());

    // Left over from a longer repeatable list: 7 and 9 are drawn and discarded.
    store.SetString("rrhlc.rlik", "7,9,1");
    const auto levels = Catalogue(5);
    EXPECT_EQ(Position(half->GetRepeatLevel(5, levels)), 1);
    // A single answer used up all three stored positions. The last position is the one that was
    // answered, not a discarded one.
    EXPECT_EQ(store.GetString("rrhlc.rlik", "x"), "");
    EXPECT_EQ(store.GetInt("rrhlc.rlli"), 1);
}

TEST(RepeatRandomUniqueTest, EveryCycleIsAPermutationAndNeverStartsWithTheLastOfTheCycleBefore) {
    for (int count = 1; count <= 6; ++count) {
        SCOPED_TRACE(count);
        MemoryKeyValueStore store;
        auto unique = Over<RepeatRandomUniqueLevelsConfig>(store);
        const auto levels = Catalogue(count);
        std::vector<int> drawn;
        // The first index asked equals the count, and eight times the count gives eight whole
        // cycles, which the slices below rely on.
        for (int index = count; index < count + 8 * count; ++index) {
            drawn.push_back(Position(unique->GetRepeatLevel(index, levels)));
        }
        for (int cycle = 0; cycle < 8; ++cycle) {
            const auto start = drawn.begin() + cycle * count;
            EXPECT_EQ(Sorted({start, start + count}), Range(0, count)) << "cycle " << cycle;
            // A single entry must follow itself, and the first cycle has no draw before it, where
            // start - 1 would point outside the vector.
            if (cycle > 0 && count > 1) {
                EXPECT_NE(*start, *(start - 1)) << "cycle " << cycle;
            }
        }
    }
}

// The two remembering strategies share the stored-queue rules.
struct StoredCase {
    const char* name;
    // Leads the store keys: ".rlik" holds the queue, ".rlli" the last position, ".rlpi" the one
    // before and ".rlll" the last index.
    std::string prefix;
    std::function<std::unique_ptr<StoredRepeatLevelsConfig>(MemoryKeyValueStore&)> make;
};

class StoredQueueTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredQueueTest, TakesFromTheFrontOfAStoredQueueAndRefillsOnceItIsEmpty) {
    MemoryKeyValueStore store;
    auto strategy = GetParam().make(store);
    const std::string key = GetParam().prefix + ".rlik";
    const auto levels = Catalogue(3);
    store.SetString(key, "2,0,1");

    EXPECT_EQ(Position(strategy->GetRepeatLevel(3, levels)), 2);
    EXPECT_EQ(store.GetString(key), "0,1");
    EXPECT_EQ(Position(strategy->GetRepeatLevel(4, levels)), 0);
    EXPECT_EQ(Position(strategy->GetRepeatLevel(5, levels)), 1);
    // The emptied queue stays as a key with empty text, and the next draw refills it.
    EXPECT_TRUE(store.HasKey(key));
    EXPECT_EQ(store.GetString(key, "x"), "");

    // A refill queues three positions and draws one, leaving two. Their order is not fixed here,
    // but the previous position must be 1, the answer for index 5, so it survives the refill.
    strategy->GetRepeatLevel(6, levels);
    EXPECT_EQ(SplitQueue(store.GetString(key)).size(), 2u);
    EXPECT_EQ(store.GetInt(GetParam().prefix + ".rlpi"), 1);
    EXPECT_EQ(store.GetInt(GetParam().prefix + ".rlll"), 6);
}

TEST_P(StoredQueueTest, AQueueThatDoesNotParseIsReportedByKeyAndReadAsNone) {
    testing_support::TestWorld world;
    const auto levels = Catalogue(6);
    MemoryKeyValueStore broken, clean;
    auto fromBroken = GetParam().make(broken);
    auto fromClean = GetParam().make(clean);
    const std::string key = GetParam().prefix + ".rlik";
    broken.SetString(key, "2,x,1");

    // Both sides build a new queue for the same index and must agree, in the answer and in what is
    // left stored.
    EXPECT_EQ(&fromBroken->GetRepeatLevel(8, levels), &fromClean->GetRepeatLevel(8, levels));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "\"" + key + "\" = \"2,x,1\" does not parse"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "treated as no queue"));
    EXPECT_EQ(broken.GetString(key), clean.GetString(key));
    // Blanks before a number are accepted, while an empty part or a letter rejects the whole text.
    for (const char* text : {",", "1,", "1,,2", " 3, 4", "a"}) {
        std::vector<int> queue;
        EXPECT_EQ(StoredRepeatLevelsConfig::TryParseQueue(text, queue), std::string(text) == " 3, 4") << text;
    }
}

TEST_P(StoredQueueTest, WithoutAStoreItStillAnswersAndSaysWhy) {
    testing_support::TestWorld world;
    std::unique_ptr<StoredRepeatLevelsConfig> strategy = GetParam().make(world.Store());
    // The two branches have different pointer types, so the first is wrapped in the base pointer
    // to give the expression one type. Comparing with a std::string compares the text and not the
    // addresses.
    auto detached = GetParam().name == std::string("half")
                        ? std::unique_ptr<StoredRepeatLevelsConfig>(std::make_unique<RepeatRandomHalfLevelsConfig>())
                        : std::make_unique<RepeatRandomUniqueLevelsConfig>();
    const auto levels = Catalogue(4);
    EXPECT_TRUE(detached->GetRepeatLevel(4, levels).RepeatLevel);
    // Without a store the answer still equals that of a stored strategy starting its first queue
    // at the same index.
    EXPECT_EQ(&detached->GetRepeatLevel(4, levels), &strategy->GetRepeatLevel(4, levels));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "no key-value store was injected"));

    // Injection through the container finds the store bound there.
    detached->Inject(world.Container());
    // Clears what the other strategy wrote for index 4, so the 5 read below can come only from the
    // draw made after injection.
    world.Store().DeleteAll();
    detached->GetRepeatLevel(5, levels);
    EXPECT_EQ(world.Store().GetInt(GetParam().prefix + ".rlll"), 5);
}

// The name serves as the test suffix and also selects the class in
// WithoutAStoreItStillAnswersAndSaysWhy, so renaming "half" here alone would send that case to the
// other strategy.
INSTANTIATE_TEST_SUITE_P(
    Strategies, StoredQueueTest,
    ::testing::Values(StoredCase{"half", "rrhlc",
                                 [](MemoryKeyValueStore& s) -> std::unique_ptr<StoredRepeatLevelsConfig> {
                                     return Over<RepeatRandomHalfLevelsConfig>(s);
                                 }},
                      StoredCase{"unique", "rrulc",
                                 [](MemoryKeyValueStore& s) -> std::unique_ptr<StoredRepeatLevelsConfig> {
                                     return Over<RepeatRandomUniqueLevelsConfig>(s);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RepeatRandomUniqueTest, StalePositionsFromALongerListAreDroppedOrWrapped) {
    testing_support::TestWorld world;
    MemoryKeyValueStore store;
    auto unique = Over<RepeatRandomUniqueLevelsConfig>(store);
    const auto levels = Catalogue(3);

    // With three entries, 5 and 4 are out of range. The draw answers 1, leaves the queue empty and
    // reports both dropped positions in one warning.
    store.SetString("rrulc.rlik", "5,1,4");
    EXPECT_EQ(Position(unique->GetRepeatLevel(3, levels)), 1);
    EXPECT_EQ(store.GetString("rrulc.rlik", "x"), "");
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "\"rrulc.rlik\" held 2 positions beyond the 3"));

    // Index 10 is made the last index, so asking for it is a repeat answered from the stored
    // position and not from the queue. Position 7 wraps to 7 mod 3 = 1.
    store.SetInt("rrulc.rlli", 7);
    store.SetInt("rrulc.rlll", 10);
    EXPECT_EQ(Position(unique->GetRepeatLevel(10, levels)), 1);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "\"rrulc.rlli\" = 7"));
}

// One object for the whole run, against a new object for every question (a restart of the process between
// any two of them) over the same store: the answers must be the same, including repeats and one level back.
struct RunCase {
    const char* name;
    std::function<std::unique_ptr<RepeatLevelsConfig>(MemoryKeyValueStore&)> make;
};

class RestartTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RestartTest, SameAnswersAcrossRestartsAndOneLevelBack) {
    testing_support::TestWorld world;
    const auto levels = Catalogue(10, {1, 3, 4, 6, 8, 9});
    MemoryKeyValueStore kept, restarted;
    std::unique_ptr<RepeatLevelsConfig> running = GetParam().make(kept);
    // The strategy dies at the end of the call, but the answer refers into levels and stays valid.
    // The explicit reference return type matters, as a copy would break the address comparisons.
    const auto askRestarted = [&](int index) -> const Entry& {
        return GetParam().make(restarted)->GetRepeatLevel(index, levels);
    };

    std::map<int, const Entry*> first;
    // Thirty indexes over six repeatable entries span five cycles, so the comparison also crosses
    // refills.
    for (int index = 10; index < 40; ++index) {
        SCOPED_TRACE(index);
        first[index] = &running->GetRepeatLevel(index, levels);
        EXPECT_TRUE(first[index]->RepeatLevel);
        EXPECT_EQ(&askRestarted(index), first[index]);
        EXPECT_EQ(&running->GetRepeatLevel(index, levels), first[index]);
        EXPECT_EQ(&askRestarted(index), first[index]);
        // Index 10 has no earlier answer, and looking up 9 in the map would insert a null pointer.
        if (index > 10) {
            EXPECT_EQ(&running->GetRepeatLevel(index - 1, levels), first[index - 1]);
            EXPECT_EQ(&askRestarted(index - 1), first[index - 1]);
        }
    }
    // Equal answers are not enough: what is stored must match too. Strategies that are given no
    // store leave both sides without keys.
    EXPECT_EQ(kept.Keys(), restarted.Keys());
    for (const std::string& key : kept.Keys()) EXPECT_EQ(kept.Get(key), restarted.Get(key)) << key;
}

INSTANTIATE_TEST_SUITE_P(Strategies, RestartTest,
                         ::testing::Values(RunCase{"queue",
                                                   [](MemoryKeyValueStore& s) -> std::unique_ptr<RepeatLevelsConfig> {
                                                       return Over<RepeatQueueLevelsConfig>(s);
                                                   }},
                                           RunCase{"random",
                                                   [](MemoryKeyValueStore& s) -> std::unique_ptr<RepeatLevelsConfig> {
                                                       return Over<RepeatRandomLevelsConfig>(s);
                                                   }},
                                           RunCase{"half",
                                                   [](MemoryKeyValueStore& s) -> std::unique_ptr<RepeatLevelsConfig> {
                                                       return Over<RepeatRandomHalfLevelsConfig>(s);
                                                   }},
                                           RunCase{"unique",
                                                   [](MemoryKeyValueStore& s) -> std::unique_ptr<RepeatLevelsConfig> {
                                                       return Over<RepeatRandomUniqueLevelsConfig>(s);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
