#include "tolmo/data/Storage.h"

#include "platform/engine/Log.h"
#include "platform/json/Codec.h"

namespace Tolmo::Data {

using platform::engine::Log;

platform::rx::Observable<bool> Storage::HasProperty(std::string_view propertyName) {
    return platform::rx::Return(!m_store.GetString(propertyName).empty());
}

platform::rx::Observable<bool> Storage::Load(IPersistence& loadingObject, std::string_view keyName) {
    const std::string text = m_store.GetString(keyName);
    std::string message;
    std::string site;
    try {
        std::unique_ptr<Record> fresh = loadingObject.NewRecord();
        platform::json::Decode(text, *fresh);
        loadingObject.SetPersistence(std::move(fresh));
        return platform::rx::Return(true);
    } catch (const platform::json::DecodeError& e) {
        message = e.what();
        site = "at " + e.Site();
        // The holder keeps its defaults and its next Save would overwrite the player's data: keep the text.
        KeepCorruptCopy(keyName, text);
    } catch (const std::exception& e) {
        message = e.what();
        site = "in the holder's handling of the new record";
    }
    // C++ has no stack trace to give; the failing site stands in for it.
    Log::Error("Error on load " + std::string(loadingObject.FullTypeName()) + " by key '" + std::string(keyName) +
               "': " + message + "\r\n" + site);
    return platform::rx::Return(false);
}

void Storage::KeepCorruptCopy(std::string_view key, const std::string& text) {
    // The first copy stays; a different bad text later goes to the next free numbered key.
    std::string side = CorruptCopyKey(key);
    for (int n = 1; m_store.HasKey(side); ++n) {
        if (m_store.GetString(side) == text) return;
        side = CorruptCopyKey(key) + "." + std::to_string(n);
    }
    if (m_store.SetString(side, text)) {
        Log::Error("Stored text under '" + std::string(key) + "' could not be read; a copy is kept under '" + side +
                   "'");
    }
}

bool Storage::Save(IPersistence& savingObject, std::string_view keyName) {
    Record* record = savingObject.Persistence();
    if (!record) {
        Log::Error("Error on save " + std::string(savingObject.FullTypeName()) + " by key '" + std::string(keyName) +
                   "': the holder has no record");
        return false;
    }
    const std::string text = platform::json::Encode(*record);
    if (m_store.SetString(keyName, text)) return true;
    Log::Error("Error on save " + std::string(savingObject.FullTypeName()) + " by key '" + std::string(keyName) +
               "': the store refused the write");
    return false;
}

}  // namespace Tolmo::Data
