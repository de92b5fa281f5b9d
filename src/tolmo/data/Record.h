// A stored record: a plain object graph that declares its members once (Serialize) and can make a fresh,
// default instance of its own class for the reader to fill.
#pragma once

#include <memory>

#include "platform/json/Archive.h"

namespace Tolmo::Data {

class Record {
public:
    virtual ~Record() = default;
    virtual void Serialize(platform::json::Archive& archive) = 0;
    virtual std::unique_ptr<Record> NewOfSameClass() const = 0;
};

// Derive records from RecordOf<Self> to get NewOfSameClass for free.
template <class Self>
class RecordOf : public Record {
public:
    std::unique_ptr<Record> NewOfSameClass() const override { return std::make_unique<Self>(); }
};

}  // namespace Tolmo::Data
