// The record store: each record is one JSON text under one string key of the key-value store.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/rx/Observable.h"
#include "platform/store/IKeyValueStore.h"
#include "tolmo/data/Record.h"

namespace Tolmo::Data {

// What a record holder offers the storage.
class IPersistence {
public:
    virtual ~IPersistence() = default;
    virtual bool JustCreate() const = 0;
    virtual void SetJustCreate(bool justCreate) = 0;
    // The record itself (may be null).
    virtual Record* Persistence() = 0;
    // Replaces the record with a freshly read one; null is accepted, another class is a programming fault.
    virtual void SetPersistence(std::unique_ptr<Record> record) = 0;
    // A default record of the current record's run-time class, for the reader to fill.
    virtual std::unique_ptr<Record> NewRecord() const = 0;
    // Namespace, a point and the class name: the holder's default storage key.
    virtual std::string_view FullTypeName() const = 0;
};

struct IPersistenceExtensions {
    static std::string GetDefaultSaveKey(const IPersistence& persistence) {
        return std::string(persistence.FullTypeName());
    }
};

class IStorage {
public:
    virtual ~IStorage() = default;
    // False when the key is absent or holds the empty string; true for anything else, also a row that
    // cannot be read (so that no default is written over it). Every result is delivered at once, then
    // completes.
    virtual platform::rx::Observable<bool> HasProperty(std::string_view propertyName) = 0;
    // False, with one error line, when the stored value cannot be read into the holder's record; a bad value
    // is then kept aside (see Storage::CorruptCopyKey) and the holder's record is left as it was.
    virtual platform::rx::Observable<bool> Load(IPersistence& loadingObject, std::string_view keyName) = 0;
    // Returns whether the text reached the store. A refused write, or a record that cannot be encoded (a
    // non-finite number, a string that is not UTF-8), is logged with the key and leaves the stored text as it
    // was.
    virtual bool Save(IPersistence& savingObject, std::string_view keyName) = 0;
};

class Storage final : public IStorage {
public:
    explicit Storage(platform::store::IKeyValueStore& store) : m_store(store) {}
    platform::rx::Observable<bool> HasProperty(std::string_view propertyName) override;
    platform::rx::Observable<bool> Load(IPersistence& loadingObject, std::string_view keyName) override;
    bool Save(IPersistence& savingObject, std::string_view keyName) override;

    // Where an unreadable value under `key` is kept before anything can overwrite it (a different one later
    // goes to "<key>.corrupt.1", ".2", ...).
    static std::string CorruptCopyKey(std::string_view key) { return std::string(key) + ".corrupt"; }

private:
    // Copies the value under `key` aside, once; says where, for the load's error line.
    std::string KeepAside(std::string_view key);

    platform::store::IKeyValueStore& m_store;
    // Keys whose unreadable value is the only copy: no save may replace it.
    std::set<std::string, std::less<>> m_unkeptKeys;
};

}  // namespace Tolmo::Data
