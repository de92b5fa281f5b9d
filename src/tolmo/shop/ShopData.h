// The shop's stored record: how far the ordered album has been unlocked.
#pragma once

#include <string_view>

#include "tolmo/data/DataModel.h"
#include "tolmo/data/Record.h"

namespace Tolmo::Modules::Shop::Model {

class Data final : public Tolmo::Data::RecordOf<Data> {
public:
    int AlbumIndex = 0;
    void Serialize(platform::json::Archive& archive) override { archive.Field("AlbumIndex", AlbumIndex); }
};

class DataModel final : public Tolmo::Data::DataModelOf<Data> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.Modules.Shop.Model.DataModel";
    std::string_view FullTypeName() const override { return kFullTypeName; }
};

}  // namespace Tolmo::Modules::Shop::Model
