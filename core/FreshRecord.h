#pragma once
// Records that start over at a world entry. A record starts as a fresh one into which its keep-list moves what
// outlives the reset, so a field added later starts over unless the list beside the record names it.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace kovrane {

// r becomes a fresh record; keep (old, fresh) first moves into fresh what the reset leaves alone.
template <class Record, class Keep>
void startFresh(Record& r, Keep&& keep) {
    Record fresh;
    keep(r, fresh);
    r = std::move(fresh);
}

namespace fields {

// Stands for any one field in a record's brace form.
struct AnyField {
    template <class T>
    operator T() const;  // never defined: only asked about
};

template <class T, std::size_t... I>
constexpr bool bracedWith(std::index_sequence<I...>) {
    return requires { T{(static_cast<void>(I), AnyField{})...}; };
}

template <class T, std::size_t N>
consteval std::size_t countFrom() {
    if constexpr (bracedWith<T>(std::make_index_sequence<N + 1>{}))
        return countFrom<T, N + 1>();
    else
        return N;
}

}  // namespace fields

// How many initialisers the record's brace form takes: one per field, an array field one per element. The
// keep-lists compare it with the count they were written for, so a field added to a record stops the build until
// someone has decided, beside the list, whether the field outlives the reset.
template <class T>
consteval std::size_t fieldCount() {
    static_assert(std::is_aggregate_v<T>, "a record reset by its keep-list is a plain aggregate");
    return fields::countFrom<T, 0>();
}

}  // namespace kovrane
