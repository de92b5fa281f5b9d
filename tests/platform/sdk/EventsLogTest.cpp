// The events log's lines: the number rule, nulls, the Amplitude id and the count per service.
#include <gtest/gtest.h>

#include "platform/sdk/EventsLog.h"
#include "support/Content.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using platform::sdk::EventsLog;

TEST(EventsLogTest, OneLinePerEventInTheLogsForm) {
    testing_support::TestWorld world;
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "events.jsonl").string();
    EventsLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, error)) << error;
    // Moves the world's clock to 0.5, the "t" expected in each line below.
    world.Step(0.5f);
    // The value's type decides its form: the integer 3 prints as 3, the double 2.0 keeps its ".0",
    // and monostate becomes null.
    log.Write("appmetrica", "e",
              {{"int", int64_t{3}},
               {"whole", 2.0},
               {"half", 0.5},
               {"text", std::string("a\"b")},
               {"flag", true},
               {"missing", std::monostate{}}});
    // The fourth argument becomes the "id" field between service and name; lines written without
    // it have no such field.
    log.Write("amplitude", "e", {}, "dev-1");
    // In string parameters the text "NULL" is written as a JSON null, while "3" stays a quoted
    // string. The Firebase form below treats "NULL" the same way.
    log.Write("appsflyer", "e", platform::sdk::StringParameters{{"n", "3"}, {"missing", "NULL"}});
    log.Write("firebase", "e",
              platform::sdk::FirebaseParameters{{"n", int64_t{3}}, {"x", 2.5}, {"missing", std::string("NULL")}});
    // The log is still open here, so each Write must have reached the file by the time it returns.
    EXPECT_EQ(
        testing_support::ReadFile(path),
        "{\"t\": 0.5, \"service\": \"appmetrica\", \"name\": \"e\", \"params\": {\"int\": 3, \"whole\": 2.0, "
        "\"half\": 0.5, \"text\": \"a\\\"b\", \"flag\": true, \"missing\": null}}\n"
        "{\"t\": 0.5, \"service\": \"amplitude\", \"id\": \"dev-1\", \"name\": \"e\", \"params\": {}}\n"
        "{\"t\": 0.5, \"service\": \"appsflyer\", \"name\": \"e\", \"params\": {\"n\": \"3\", \"missing\": null}}\n"
        "{\"t\": 0.5, \"service\": \"firebase\", \"name\": \"e\", \"params\": {\"n\": 3, \"x\": 2.5, \"missing\": "
        "null}}\n");
    EXPECT_EQ(log.Count("appmetrica"), 1);
    EXPECT_EQ(log.Count("facebook"), 0);
}

TEST(EventsLogTest, AFileThatCannotBeWrittenIsRefused) {
    EventsLog log;
    std::string error;
    // The parent directory is absent and Open must not create it.
    EXPECT_FALSE(log.Open("/nonexistent-dir/events.jsonl", error));
    EXPECT_NE(error.find("/nonexistent-dir/events.jsonl"), std::string::npos);
}

}  // namespace
