/*
 * Moves records between holders and the storage through commands that report success as a bool. A
 * load first asks whether the key holds anything; if not, it saves the holder's current record and
 * loads that back. The load of all holders chains single loads, each completion starting the next
 * one.
 */
#include "tolmo/data/DataModel.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Log.h"

namespace Tolmo::Data {

void SaveDataCommand::Factory::Inject(platform::di::DiContainer& container) {
    m_storage = &container.Resolve<IStorage>();
}

void LoadDataCommand::Factory::Inject(platform::di::DiContainer& container) {
    m_storage = &container.Resolve<IStorage>();
    m_saves = &container.Resolve<SaveDataCommand::Factory>();
}

void SaveDataCommand::Execute() {
    // A failed write is logged by the storage and reported here instead of passing for a success.
    OnCompleted(m_storage.Save(m_holder, m_holder.SaveKey()));
}

void LoadDataCommand::Execute() {
    const std::string key = m_holder.SaveKey();
    bool exists = false;
    // Relies on the answer arriving inside Subscribe: the lambda writes to a local that the next
    // line reads.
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
            Complete(false);
        }
    });
    m_save->Execute();
}

void LoadDataCommand::LoadRecord(bool justCreated) {
    bool result = false;
    auto load = m_storage.Load(m_holder, m_holder.SaveKey()).Subscribe([&](bool value) { result = value; });
    // Set before Complete, so completion listeners see the new flag; code run by SetPersistence
    // during the load still sees the former one.
    m_holder.SetJustCreate(justCreated);
    Complete(result);
}

void LoadDataCommand::Complete(bool result) {
    if (!result) {
        // Installing a default record runs the holder's own reaction, which may throw; catching it
        // lets the completion go out, without which LoadAllDataCommand would stop here.
        try {
            m_holder.KeepUsableRecord();
        } catch (const std::exception& e) {
            platform::engine::Log::Error("Error on load " + std::string(m_holder.FullTypeName()) + " by key '" +
                                         m_holder.SaveKey() + "': its default record was refused: " + e.what());
        }
    }
    OnCompleted(result);
}

void LoadAllDataCommand::LoadNext() {
    if (m_next == m_holders.size()) {
        OnCompleted(true);
        return;
    }
    // The index moves before Execute because a load can complete inside that call and re-enter
    // LoadNext. With two holders it goes 0, 1, 2, and the third call reports true.
    auto load = m_holders[m_next++]->GetLoader();
    m_started.push_back(load);
    // A failed load has been logged and its holder given a usable record: the next one loads regardless.
    m_connections.push_back(load->Completed().Subscribe([this](Boot::ICommand&, bool) { LoadNext(); }));
    load->Execute();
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

// Not executed yet, so the caller can subscribe before starting it.
std::shared_ptr<LoadDataCommand> DataModel::GetLoader() {
    return m_loadFactory->Create(*this);
}

}  // namespace Tolmo::Data
