#include "tolmo/data/Storage.h"

#include "platform/engine/Log.h"
#include "platform/json/Codec.h"

namespace Tolmo::Data {

using platform::engine::Log;
using platform::store::ReadStatus;
using platform::store::ValueType;

platform::rx::Observable<bool> Storage::HasProperty(std::string_view propertyName) {
    const platform::store::ReadResult read = m_store.Read(propertyName);
    if (read.status == ReadStatus::Absent) return platform::rx::Return(false);
    if (read.status == ReadStatus::Present && read.entry.type == ValueType::String) {
        return platform::rx::Return(!std::get<std::string>(read.entry.value).empty());
    }
    // A row that cannot be read, or is not a text, is still something stored: answering "absent" would have
    // the default record written over it. The load that follows fails and keeps it aside instead.
    return platform::rx::Return(true);
}

platform::rx::Observable<bool> Storage::Load(IPersistence& loadingObject, std::string_view keyName) {
    const platform::store::ReadResult read = m_store.Read(keyName);
    std::string message;
    std::string site;
    bool storedValueIsBad = true;
    if (read.status == ReadStatus::Absent) {
        message = "nothing is stored under the key";
        storedValueIsBad = false;
    } else if (read.status != ReadStatus::Present) {
        message = read.problem;
        site = "in the store";
    } else if (read.entry.type != ValueType::String) {
        message = "the key holds a value of type " + std::string(platform::store::ToString(read.entry.type)) +
                  ", not a record text";
        site = "in the store";
    } else {
        const auto& text = std::get<std::string>(read.entry.value);
        try {
            std::unique_ptr<Record> fresh = loadingObject.NewRecord();
            platform::json::Decode(text, *fresh);
            loadingObject.SetPersistence(std::move(fresh));
            m_unkeptKeys.erase(std::string(keyName));
            return platform::rx::Return(true);
        } catch (const platform::json::DecodeError& e) {
            message = e.what();
            site = "at " + e.Site();
            storedValueIsBad = !text.empty();
        } catch (const std::exception& e) {
            message = e.what();
            site = "in the holder's handling of the new record";
            storedValueIsBad = false;
        }
    }
    // The holder keeps its defaults and its next Save would overwrite the player's data: keep the value.
    if (storedValueIsBad) message += "; " + KeepAside(keyName);
    // C++ has no stack trace to give; the failing site stands in for it.
    Log::Error("Error on load " + std::string(loadingObject.FullTypeName()) + " by key '" + std::string(keyName) +
               "': " + message + "\r\n" + site);
    return platform::rx::Return(false);
}

std::string Storage::KeepAside(std::string_view key) {
    // The first copy stays; a different bad value later goes to the next free numbered key.
    std::string side = CorruptCopyKey(key);
    for (int n = 1; m_store.HasKey(side); ++n) {
        if (m_store.SameValue(side, key)) return "a copy was kept earlier under '" + side + "'";
        side = CorruptCopyKey(key) + "." + std::to_string(n);
    }
    if (m_store.CopyKey(key, side)) {
        m_unkeptKeys.erase(std::string(key));
        return "a copy is kept under '" + side + "'";
    }
    // With no copy, the stored value is the only one: saves under the key are refused until a load succeeds.
    m_unkeptKeys.emplace(key);
    return "it could not be copied aside, so nothing is saved over it";
}

bool Storage::Save(IPersistence& savingObject, std::string_view keyName) {
    auto fail = [&](const std::string& why) {
        Log::Error("Error on save " + std::string(savingObject.FullTypeName()) + " by key '" + std::string(keyName) +
                   "': " + why);
        return false;
    };
    Record* record = savingObject.Persistence();
    if (!record) return fail("the holder has no record");
    if (m_unkeptKeys.find(keyName) != m_unkeptKeys.end()) {
        return fail("the unreadable value stored there could not be copied aside; it is not overwritten");
    }
    std::string text;
    try {
        text = platform::json::Encode(*record);
    } catch (const platform::json::EncodeError& e) {
        // Writing what the reader refuses would reset the record at the next launch: the last good text stays.
        return fail(std::string(e.what()) + "; the stored text is unchanged");
    }
    if (m_store.SetString(keyName, text)) return true;
    return fail("the store refused the write");
}

}  // namespace Tolmo::Data
