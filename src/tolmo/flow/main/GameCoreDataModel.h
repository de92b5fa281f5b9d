// The game core's record holder: an empty stored record, and the running level's session in memory.
#pragma once

#include <string_view>

#include "tolmo/data/DataModel.h"
#include "tolmo/data/Record.h"
#include "tolmo/flow/main/SessionArgs.h"

namespace Tolmo::GameCore::Main {

// No fields: the stored record is empty.
class Data final : public Tolmo::Data::RecordOf<Data> {
public:
    void Serialize(platform::json::Archive& /*archive*/) override {}
};

class DataModel final : public Tolmo::Data::DataModelOf<Data> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.GameCore.Main.DataModel";
    std::string_view FullTypeName() const override { return kFullTypeName; }

    // Created with the holder, never replaced; not stored.
    SessionArgs& LastSessionData() { return m_lastSessionData; }

private:
    SessionArgs m_lastSessionData;
};

}  // namespace Tolmo::GameCore::Main
