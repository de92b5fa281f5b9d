#include "tolmo/data/DataModel.h"

namespace Tolmo::Data {

void SaveDataCommand::Execute() {
    // A failed write is logged by the storage and reported here instead of passing for a success.
    OnCompleted(m_storage.Save(m_holder, m_holder.SaveKey()));
}

void LoadDataCommand::Execute() {
    const std::string key = m_holder.SaveKey();
    bool exists = false;
    auto has = m_storage.HasProperty(key).Subscribe([&](bool value) { exists = value; });
    if (exists) {
        LoadRecord(false);
        return;
    }
    m_save = m_saves.Create(m_holder);
    auto connection = m_save->Completed().Subscribe([this](Boot::ICommand&, bool saved) {
        if (saved) {
            LoadRecord(true);
        } else {
            OnCompleted(false);
        }
    });
    m_save->Execute();
}

void LoadDataCommand::LoadRecord(bool justCreated) {
    bool result = false;
    auto load = m_storage.Load(m_holder, m_holder.SaveKey()).Subscribe([&](bool value) { result = value; });
    m_holder.SetJustCreate(justCreated);
    OnCompleted(result);
}

void DataModel::Inject(platform::di::DiContainer& container) {
    m_saveFactory = &container.Resolve<SaveDataCommand::Factory>();
    m_loadFactory = &container.Resolve<LoadDataCommand::Factory>();
}

std::shared_ptr<SaveDataCommand> DataModel::Save() {
    auto command = m_saveFactory->Create(*this);
    command->Execute();
    return command;
}

std::shared_ptr<LoadDataCommand> DataModel::Load() {
    auto command = m_loadFactory->Create(*this);
    command->Execute();
    return command;
}

std::shared_ptr<LoadDataCommand> DataModel::GetLoader() {
    return m_loadFactory->Create(*this);
}

}  // namespace Tolmo::Data
