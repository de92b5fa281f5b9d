/*
 * Names the record's single value for the archive; stored data depends on that key.
 */
#include "tolmo/result/ResultScreenData.h"

namespace Tolmo::ResultScreen::DataModel {

void ResultScreenDataModel::Serialize(platform::json::Archive& archive) {
    archive.Field("ProfitMultiplierTryIndex", ProfitMultiplierTryIndex);
}

}  // namespace Tolmo::ResultScreen::DataModel
