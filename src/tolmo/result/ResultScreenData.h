// The result screen's stored record: where the next multiplier offer starts in the level's list.
#pragma once

#include <string_view>

#include "tolmo/data/DataModel.h"
#include "tolmo/data/Record.h"

namespace Tolmo::ResultScreen::DataModel {

class ResultScreenDataModel final : public Tolmo::Data::RecordOf<ResultScreenDataModel> {
public:
    int ProfitMultiplierTryIndex = 0;
    void Serialize(platform::json::Archive& archive) override;
};

class ResultScreenData final : public Tolmo::Data::DataModelOf<ResultScreenDataModel> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.ResultScreen.DataModel.ResultScreenData";
    std::string_view FullTypeName() const override { return kFullTypeName; }
};

}  // namespace Tolmo::ResultScreen::DataModel
