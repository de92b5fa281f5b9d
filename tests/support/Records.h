// The record services a holder needs, as the core and meta-core installers bind them: the storage over the
// container's key-value store and the two record-command factories.
#pragma once

#include "platform/di/DiContainer.h"
#include "tolmo/data/DataModel.h"

namespace testing_support {

inline void BindRecordServices(platform::di::DiContainer& c) {
    c.Bind<Tolmo::Data::IStorage>()
        .FromMethod([](platform::di::DiContainer& c) {
            return std::make_unique<Tolmo::Data::Storage>(c.Resolve<platform::store::IKeyValueStore>());
        })
        .AsSingle();
    c.Bind<Tolmo::Data::SaveDataCommand::Factory>().AsSingle();
    c.Bind<Tolmo::Data::LoadDataCommand::Factory>().AsSingle();
}

}  // namespace testing_support
