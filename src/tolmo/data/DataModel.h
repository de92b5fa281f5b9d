// Record holders: each owns one record, loads it from and saves it to the storage under its key.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/di/DiFwd.h"
#include "tolmo/base/Command.h"
#include "tolmo/data/Storage.h"

namespace Tolmo::Data {

class DataModel;

class SaveDataCommand final : public Boot::AbstractCommand {
public:
    SaveDataCommand(IStorage& storage, DataModel& holder) : m_storage(storage), m_holder(holder) {}
    void Execute() override;
    std::string ToString() const override { return "SaveDataCommand"; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container);
        std::shared_ptr<SaveDataCommand> Create(DataModel& holder) const {
            return std::make_shared<SaveDataCommand>(*m_storage, holder);
        }

    private:
        IStorage* m_storage = nullptr;
    };

private:
    IStorage& m_storage;
    DataModel& m_holder;
};

// Loads one record; on a first launch writes the defaults first and reads them back. A load that fails
// completes with false and leaves the holder with a usable record: one it had installed before, else a
// fresh default one installed now (so that, say, the user has its coins item).
class LoadDataCommand final : public Boot::AbstractCommand {
public:
    LoadDataCommand(IStorage& storage, DataModel& holder, const SaveDataCommand::Factory& saves)
        : m_storage(storage), m_holder(holder), m_saves(saves) {}
    void Execute() override;
    std::string ToString() const override { return "LoadDataCommand"; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container);
        std::shared_ptr<LoadDataCommand> Create(DataModel& holder) const {
            return std::make_shared<LoadDataCommand>(*m_storage, holder, *m_saves);
        }

    private:
        IStorage* m_storage = nullptr;
        const SaveDataCommand::Factory* m_saves = nullptr;
    };

private:
    void LoadRecord(bool justCreated);
    void Complete(bool result);

    IStorage& m_storage;
    DataModel& m_holder;
    const SaveDataCommand::Factory& m_saves;
    std::shared_ptr<SaveDataCommand> m_save;
};

// Base of every record holder; holders are project-wide singletons listed in registration order.
class DataModel : public IPersistence {
public:
    void Inject(platform::di::DiContainer& container);

    bool JustCreate() const override { return m_justCreate; }
    void SetJustCreate(bool justCreate) override { m_justCreate = justCreate; }

    virtual std::shared_ptr<SaveDataCommand> Save();
    virtual std::shared_ptr<LoadDataCommand> Load();
    std::shared_ptr<LoadDataCommand> GetLoader();

    // The storage key: the full type name unless a holder picks its own.
    virtual std::string SaveKey() const { return IPersistenceExtensions::GetDefaultSaveKey(*this); }

    // After a failed load: a holder still on its constructor's record installs a fresh default one, so that
    // it reacts to it as to a loaded record; a holder with an installed record keeps it.
    virtual void KeepUsableRecord() = 0;

    // Creates THolder, binds that one instance under its class and under DataModel, and queues it for
    // injection. (Container is a parameter only so that the container's header is needed where this is used.)
    template <class THolder, class Container = platform::di::DiContainer>
    static THolder& BindData(Container& container) {
        auto holder = std::make_unique<THolder>();
        THolder& ref = *holder;
        container.BindInstance(std::move(holder));
        container.template Bind<DataModel>().FromInstance(static_cast<DataModel&>(ref));
        container.QueueForInject(ref);
        return ref;
    }

private:
    SaveDataCommand::Factory* m_saveFactory = nullptr;
    LoadDataCommand::Factory* m_loadFactory = nullptr;
    bool m_justCreate = false;
};

// A holder of a record of class T, which owns a default record from the moment it exists.
template <class T>
class DataModelOf : public DataModel {
public:
    DataModelOf() : m_data(std::make_unique<T>()) {}

    T* Data() const { return m_data.get(); }

    Record* Persistence() override { return m_data.get(); }
    void SetPersistence(std::unique_ptr<Record> record) override {
        if (record && !dynamic_cast<T*>(record.get())) {
            throw std::logic_error("Record of another class given to " + std::string(FullTypeName()));
        }
        m_data.reset(static_cast<T*>(record.release()));
        m_installed = true;
        OnPersistenceChanged();
    }
    void KeepUsableRecord() override {
        if (!m_installed) SetPersistence(NewRecord());
    }
    std::unique_ptr<Record> NewRecord() const override {
        return m_data ? m_data->NewOfSameClass() : std::make_unique<T>();
    }

protected:
    // Called after every replacement of the record (a holder may react to it).
    virtual void OnPersistenceChanged() {}

private:
    std::unique_ptr<T> m_data;
    bool m_installed = false;  // the record came through SetPersistence, not from the constructor
};

// The boot's loads of every record holder, in the given (registration) order, each whatever became of the
// ones before: one broken record neither keeps the holders after it at their defaults nor stops what follows
// the loads. A failing holder is logged and left with a usable record (see LoadDataCommand). Completes with
// true once every holder has been loaded or given its default record.
class LoadAllDataCommand final : public Boot::AbstractCommand {
public:
    explicit LoadAllDataCommand(std::vector<DataModel*> holders) : m_holders(std::move(holders)) {}
    void Execute() override { LoadNext(); }
    std::string ToString() const override { return "LoadAllDataCommand"; }

private:
    void LoadNext();

    std::vector<DataModel*> m_holders;
    size_t m_next = 0;
    // Started loads stay alive with their connections: one may still be on the stack reporting.
    std::vector<std::shared_ptr<LoadDataCommand>> m_started;
    std::vector<platform::engine::Connection> m_connections;
};

// Marker: every holder class carrying it is bound at start without being named anywhere.
class IAutoBindDataModel {
public:
    virtual ~IAutoBindDataModel() = default;
};

}  // namespace Tolmo::Data
