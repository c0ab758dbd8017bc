#pragma once
// Today's generics: the "<" and ">" around type arguments and type
// parameters (TList<Integer>, TDictionary<string, TList<T>>, Map<T>(...))
// stand without blanks, where a comparison keeps its blanks. They are told
// apart by what follows up to the matching ">" on the line, and among
// statements by what follows it.
#include <string_view>

namespace korvelin::today {

// At "<": whether it opens a list of type arguments or parameters.
bool OpensTypeArguments();

// At ">" or ">>": whether it closes lists that OpensTypeArguments opened,
// and then as many of them as it closes.
bool ClosesTypeArguments(std::string_view text);

}  // namespace korvelin::today
