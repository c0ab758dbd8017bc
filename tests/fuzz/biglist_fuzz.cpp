// Drives TBigList by an operation script (add, get, delete, pack, clear),
// checked against a plain vector: the same entries in the same order, the
// errors with their messages, and a failed operation changing nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BigList.h"
#include "errors.h"

using namespace korvelin;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "biglist_fuzz: %s\n", what.c_str());
    std::abort();
}

void* Entry(std::uintptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<void*> Contents(const TBigList& list) {
    std::vector<void*> v;
    for (std::int32_t i = 0; i < list.Count(); ++i) v.push_back(list.Get(i));
    return v;
}

std::vector<void*> WithoutNulls(std::vector<void*> v) {
    std::erase(v, nullptr);
    return v;
}

// Get or Delete at index: the store must refuse exactly where the model says.
template <class Operation>
void AtIndex(const std::vector<void*>& model, std::int32_t index, Operation operation) {
    const std::int32_t count = std::int32_t(model.size());
    try {
        operation(index);
        if (index < 0 || index >= count) Fail("an index out of bounds was taken");
    } catch (const ERangeError& e) {
        if (index < count) Fail("a range error inside the store");
        if (std::string(e.what()) != "TBigList Index out of bounds") Fail(e.what());
    } catch (const EListError& e) {
        if (index >= 0) Fail("a list error for a positive index");
        if (std::string(e.what()) != "List index out of bounds") Fail(e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TBigList list;
    std::vector<void*> model;
    std::uintptr_t next = 1;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t op = data[i];
        const std::int32_t index = i + 1 < size ? std::int32_t(std::int8_t(data[i + 1])) * 257 : 0;
        switch (op % 8) {
        case 0:
        case 1: {
            // Add a run of entries, some of them null.
            const int count = op < 128 ? 1 : (op - 127) * 200;
            for (int k = 0; k < count; ++k) {
                void* entry = (next % 7 == 0) ? nullptr : Entry(next);
                ++next;
                const std::int32_t before = list.Count();
                try {
                    if (list.Add(entry) != before) Fail("Add returned another index");
                    model.push_back(entry);
                } catch (const EOutOfResources& e) {
                    if (list.Count() != before) Fail("a failed Add changed the store");
                    if (before < 16368) Fail("Add refused with a block to spare");
                    if (std::string(e.what()) != "Out of Memory at line " + std::to_string(before)) Fail(e.what());
                    break;
                }
            }
            break;
        }
        case 2:
            AtIndex(model, index, [&](std::int32_t k) {
                if (list.Get(k) != model.at(std::size_t(k))) Fail("Get gave another entry");
            });
            ++i;
            break;
        case 3:
            AtIndex(model, index, [&](std::int32_t k) {
                list.Delete(k);
                model.erase(model.begin() + k);
            });
            ++i;
            break;
        case 4: {
            // Only the first and the last block lose their null entries, and
            // entries moved forward keep theirs: only a single block is sure
            // to be free of them.
            const bool singleBlock = list.LastBlock() == 0;
            list.Pack();
            const std::vector<void*> packed = Contents(list);
            if (WithoutNulls(packed) != WithoutNulls(model)) Fail("Pack changed the order");
            if (singleBlock && packed != WithoutNulls(model)) Fail("Pack kept a null entry");
            model = packed;
            break;
        }
        case 5:
            list.Clear();
            model.clear();
            if (list.Capacity() != 0) Fail("Clear kept capacity");
            break;
        default:
            AtIndex(model, std::int32_t(model.size()) - 1 - (index & 3), [&](std::int32_t k) {
                if (list.Get(k) != model.at(std::size_t(k))) Fail("Get gave another entry");
            });
            break;
        }
        if (list.Count() != std::int32_t(model.size())) Fail("Count differs from the model");
    }
    if (Contents(list) != model) Fail("the entries differ from the model");
    return 0;
}
