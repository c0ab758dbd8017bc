(****************************************************************************
 *                                                                          *
 *   SORTING  -  sorting and searching routines                            *
 *                                                                          *
 *   Arrays:        insertion, selection, shell, quick, heap and merge     *
 *                  sort, binary / interpolation / sentinel search.         *
 *   Linked lists:  insert, delete, reverse, merge sort.                    *
 *   Trees:         unbalanced binary search tree with insert, delete      *
 *                  and the three depth first traversals.                   *
 *   Hashing:       open hash table with chaining on short names.           *
 *                                                                          *
 *   All routines count comparisons and exchanges in the global Stats       *
 *   record so that the methods can be compared on the same input.         *
 *                                                                          *
 ****************************************************************************)

unit Sorting;

interface

const
  MaxItems  = 100;        { size of the fixed arrays }
  NameLen   = 20;
  HashSize  = 211;        { a prime, keeps the chains short }
  Blank     = ' ';
  RandMod   = 65536;
  RandMult  = 25173;
  RandInc   = 13849;

type
  Index     = 1..MaxItems;
  Count     = 0..MaxItems;
  KeyType   = integer;
  Name      = packed array[1..NameLen] of char;
  CharSet   = set of char;
  Colour    = (red, orange, yellow, green, blue, indigo, violet);
  ColourSet = set of Colour;
  Method    = (insertion, selection, shell, quick, heap, merge);
  Order     = (ascending, descending);

  Item = record
           key    : KeyType;
           tag    : Name;
           weight : real;
           hue    : Colour
         end;

  ItemArray = array[Index] of Item;
  KeyArray  = array[Index] of KeyType;
  BitMap    = packed array[Index] of boolean;

  { singly linked list }
  ListPtr  = ^ListNode;
  ListNode = record
               key  : KeyType;
               data : real;
               next : ListPtr
             end;

  { binary search tree }
  TreePtr  = ^TreeNode;
  TreeNode = record
               key   : KeyType;
               count : integer;
               left,
               right : TreePtr
             end;

  { hash table with chaining }
  ChainPtr  = ^ChainNode;
  ChainNode = record
                word  : Name;
                freq  : integer;
                link  : ChainPtr
              end;
  HashTable = array[0..HashSize - 1] of ChainPtr;

  SortStats = record
                compares : longint;
                moves    : longint;
                calls    : longint;
                depth    : integer
              end;

var
  Stats : SortStats;
  Seed  : longint;

{ statistics and helpers }
procedure ClearStats;
procedure WriteStats(var f: text; m: Method; n: integer);
function  NextRandom(limit: integer): integer;
procedure FillRandom(var a: KeyArray; n: Count; limit: integer);
procedure FillItems(var a: ItemArray; n: Count);
function  IsSorted(var a: KeyArray; n: Count; dir: Order): boolean;
procedure WriteKeys(var f: text; var a: KeyArray; n: Count; perLine: integer);

{ array sorts }
procedure InsertionSort(var a: KeyArray; n: Count);
procedure SelectionSort(var a: KeyArray; n: Count);
procedure ShellSort(var a: KeyArray; n: Count);
procedure QuickSort(var a: KeyArray; n: Count);
procedure HeapSort(var a: KeyArray; n: Count);
procedure MergeSort(var a: KeyArray; n: Count);
procedure SortItems(var a: ItemArray; n: Count; dir: Order);
procedure SortByColour(var a: ItemArray; n: Count);
procedure RunMethod(m: Method; var a: KeyArray; n: Count);

{ searching }
function BinarySearch(var a: KeyArray; n: Count; x: KeyType): Count;
function InterpolationSearch(var a: KeyArray; n: Count; x: KeyType): Count;
function SentinelSearch(var a: KeyArray; n: Count; x: KeyType): Count;
function LowerBound(var a: KeyArray; n: Count; x: KeyType): integer;

{ linked lists }
procedure ListPush(var head: ListPtr; k: KeyType; d: real);
procedure ListAppend(var head: ListPtr; k: KeyType; d: real);
procedure ListInsertSorted(var head: ListPtr; k: KeyType; d: real);
function  ListRemove(var head: ListPtr; k: KeyType): boolean;
function  ListLength(head: ListPtr): integer;
function  ListFind(head: ListPtr; k: KeyType): ListPtr;
procedure ListReverse(var head: ListPtr);
procedure ListSort(var head: ListPtr);
procedure ListDispose(var head: ListPtr);
procedure ListWrite(var f: text; head: ListPtr);
procedure ListFromArray(var head: ListPtr; var a: KeyArray; n: Count);

{ binary search trees }
procedure TreeInsert(var root: TreePtr; k: KeyType);
function  TreeFind(root: TreePtr; k: KeyType): TreePtr;
procedure TreeDelete(var root: TreePtr; k: KeyType);
procedure TreeInOrder(var f: text; root: TreePtr);
procedure TreePreOrder(var f: text; root: TreePtr);
procedure TreePostOrder(var f: text; root: TreePtr);
function  TreeHeight(root: TreePtr): integer;
function  TreeSize(root: TreePtr): integer;
function  TreeMin(root: TreePtr): KeyType;
function  TreeMax(root: TreePtr): KeyType;
procedure TreeShow(var f: text; root: TreePtr);
procedure TreeToArray(root: TreePtr; var a: KeyArray; var n: Count);
procedure TreeDispose(var root: TreePtr);

{ hashing }
procedure MakeName(s: string; var nm: Name);
function  HashOf(var nm: Name): integer;
procedure HashInit(var t: HashTable);
procedure HashAdd(var t: HashTable; var nm: Name);
function  HashLookup(var t: HashTable; var nm: Name): ChainPtr;
function  HashRemove(var t: HashTable; var nm: Name): boolean;
procedure HashReport(var f: text; var t: HashTable);
procedure HashClear(var t: HashTable);
procedure CountWords(var src, dst: text);

{ driver }
procedure Benchmark(fileName: string; n: Count);

implementation

const
  Letters : CharSet = ['A'..'Z', 'a'..'z'];
  Digits  : CharSet = ['0'..'9'];
  Vowels  : CharSet = ['A', 'E', 'I', 'O', 'U', 'a', 'e', 'i', 'o', 'u'];

  MethodName : array[Method] of string[10] =
    ('insertion', 'selection', 'shell', 'quick', 'heap', 'merge');

  ColourName : array[Colour] of string[6] =
    ('red', 'orange', 'yellow', 'green', 'blue', 'indigo', 'violet');

  { gap sequence for shell sort, 3h+1, largest first }
  Gaps : array[1..6] of integer = (364, 121, 40, 13, 4, 1);

  SampleWords : array[1..12] of string[10] =
    ('apple', 'pear', 'plum', 'cherry', 'apple', 'fig',
     'date', 'plum', 'kiwi', 'apple', 'lime', 'pear');


{---------------------------------------------------------------------------}
{ statistics                                                                }
{---------------------------------------------------------------------------}

procedure ClearStats;
begin
  with Stats do
  begin
    compares := 0;
    moves := 0;
    calls := 0;
    depth := 0
  end
end;

procedure WriteStats(var f: text; m: Method; n: integer);
var
  ratio : real;
begin
  with Stats do
  begin
    if n > 1 then
      ratio := compares / (n * ln(n) / ln(2))
    else
      ratio := 0.0;
    writeln(f, MethodName[m]:10, n:6, compares:10, moves:10, calls:8,
               depth:6, ratio:9:3)
  end
end;

function Less(x, y: KeyType): boolean;
begin
  Stats.compares := Stats.compares + 1;
  Less := x < y
end;

procedure Swap(var x, y: KeyType);
var
  t : KeyType;
begin
  t := x; x := y; y := t;
  Stats.moves := Stats.moves + 3
end;

{ Linear congruential generator; the standard language has no random
  number function, so we carry our own.  Period is RandMod. }
function NextRandom(limit: integer): integer;
begin
  Seed := (Seed * RandMult + RandInc) mod RandMod;
  if limit <= 0 then
    NextRandom := 0
  else
    NextRandom := Seed mod limit + 1
end;

procedure FillRandom(var a: KeyArray; n: Count; limit: integer);
var
  i : integer;
begin
  for i := 1 to n do
    a[i] := NextRandom(limit)
end;

procedure FillItems(var a: ItemArray; n: Count);
var
  i, j : integer;
begin
  for i := 1 to n do
    with a[i] do
    begin
      key := NextRandom(1000);
      for j := 1 to NameLen do
        tag[j] := Blank;
      for j := 1 to 3 + NextRandom(5) do
        tag[j] := chr(ord('a') + NextRandom(26) - 1);
      tag[1] := chr(ord(tag[1]) - ord('a') + ord('A'));
      weight := NextRandom(10000) / 100.0;
      hue := red;
      for j := 2 to NextRandom(7) do
        hue := succ(hue)
    end
end;

function IsSorted(var a: KeyArray; n: Count; dir: Order): boolean;
var
  i  : integer;
  ok : boolean;
begin
  ok := true;
  i := 1;
  while ok and (i < n) do
  begin
    case dir of
      ascending:  ok := a[i] <= a[i + 1];
      descending: ok := a[i] >= a[i + 1]
    end;
    i := i + 1
  end;
  IsSorted := ok
end;

procedure WriteKeys(var f: text; var a: KeyArray; n: Count; perLine: integer);
var
  i : integer;
begin
  if perLine < 1 then perLine := 10;
  for i := 1 to n do
  begin
    write(f, a[i]:6);
    if (i mod perLine = 0) or (i = n) then
      writeln(f)
  end
end;


{---------------------------------------------------------------------------}
{ simple O(n^2) sorts                                                        }
{---------------------------------------------------------------------------}

{ Straight insertion.  Good for small or nearly sorted arrays and used by
  the quicksort below for short partitions. }
procedure InsertionSort(var a: KeyArray; n: Count);
var
  i, j : integer;
  x    : KeyType;
  done : boolean;
begin
  Stats.calls := Stats.calls + 1;
  for i := 2 to n do
  begin
    x := a[i];
    j := i - 1;
    done := false;
    while (j >= 1) and not done do
      if Less(x, a[j]) then
      begin
        a[j + 1] := a[j];
        Stats.moves := Stats.moves + 1;
        j := j - 1
      end
      else
        done := true;
    a[j + 1] := x
  end
end;

procedure SelectionSort(var a: KeyArray; n: Count);
var
    i, j, k : integer;
begin
    Stats.calls := Stats.calls + 1;
    for i := 1 to n - 1 do
    begin
        k := i;
        for j := i + 1 to n do
            if Less(a[j], a[k]) then
                k := j;
        if k <> i then
            Swap(a[i], a[k])
    end
end;

(* Shell sort with the 3h+1 gap sequence.  Written in the old
   upper case style and left that way. *)
PROCEDURE SHELLSORT(VAR A: KeyArray; N: Count);
VAR
  G, H, I, J : INTEGER;
  X          : KeyType;
  STOP       : BOOLEAN;
BEGIN
  Stats.calls := Stats.calls + 1;
  FOR G := 1 TO 6 DO
  BEGIN
    H := Gaps[G];
    IF H < N THEN
      FOR I := H + 1 TO N DO
      BEGIN
        X := A[I];
        J := I - H;
        STOP := FALSE;
        WHILE (J >= 1) AND NOT STOP DO
          IF Less(X, A[J]) THEN
          BEGIN
            A[J + H] := A[J];
            Stats.moves := Stats.moves + 1;
            J := J - H
          END
          ELSE
            STOP := TRUE;
        A[J + H] := X
      END
  END
END;


{---------------------------------------------------------------------------}
{ quicksort                                                                  }
{---------------------------------------------------------------------------}

procedure QuickSort(var a: KeyArray; n: Count);
const
  Cutoff = 8;       { partitions smaller than this go to insertion sort }

  { median of three, leaves the median in a[mid] }
  function MedianOf3(lo, hi: integer): KeyType;
  var
    mid : integer;
  begin
    mid := (lo + hi) div 2;
    if Less(a[mid], a[lo]) then Swap(a[mid], a[lo]);
    if Less(a[hi], a[lo]) then Swap(a[hi], a[lo]);
    if Less(a[hi], a[mid]) then Swap(a[hi], a[mid]);
    MedianOf3 := a[mid]
  end;

  procedure Sort(lo, hi, level: integer);
  var
    i, j  : integer;
    pivot : KeyType;
  begin
    Stats.calls := Stats.calls + 1;
    if level > Stats.depth then Stats.depth := level;
    if hi - lo < Cutoff then
    begin
      { short run: straight insertion in place }
      for i := lo + 1 to hi do
      begin
        pivot := a[i];
        j := i - 1;
        while (j >= lo) and Less(pivot, a[j]) do
        begin
          a[j + 1] := a[j]; j := j - 1;
          Stats.moves := Stats.moves + 1
        end;
        a[j + 1] := pivot
      end
    end
    else
    begin
      pivot := MedianOf3(lo, hi);
      i := lo; j := hi;
      repeat
        while Less(a[i], pivot) do i := i + 1;
        while Less(pivot, a[j]) do j := j - 1;
        if i <= j then
        begin
          Swap(a[i], a[j]);
          i := i + 1;
          j := j - 1
        end
      until i > j;
      { recurse into the smaller half first to bound the stack }
      if j - lo < hi - i then
      begin
        if lo < j then Sort(lo, j, level + 1);
        if i < hi then Sort(i, hi, level + 1)
      end
      else
      begin
        if i < hi then Sort(i, hi, level + 1);
        if lo < j then Sort(lo, j, level + 1)
      end
    end
  end;

begin
  if n > 1 then
    Sort(1, n, 1)
end;


{---------------------------------------------------------------------------}
{ heapsort                                                                   }
{---------------------------------------------------------------------------}

PROCEDURE HEAPSORT(VAR A: KeyArray; N: Count);
VAR
  L, R : INTEGER;

  (* sift A[L] down into the heap A[L..R] *)
  PROCEDURE SIFT(L, R: INTEGER);
  VAR
    I, J : INTEGER;
    X    : KeyType;
    DONE : BOOLEAN;
  BEGIN
    I := L; J := 2 * I; X := A[I];
    DONE := FALSE;
    WHILE (J <= R) AND NOT DONE DO
    BEGIN
      IF J < R THEN
        IF Less(A[J], A[J + 1]) THEN J := J + 1;
      IF Less(X, A[J]) THEN
      BEGIN
        A[I] := A[J];
        Stats.moves := Stats.moves + 1;
        I := J; J := 2 * I
      END
      ELSE
        DONE := TRUE
    END;
    A[I] := X
  END; { SIFT }

BEGIN
  Stats.calls := Stats.calls + 1;
  L := (N DIV 2) + 1;
  R := N;
  WHILE L > 1 DO
  BEGIN
    L := L - 1;
    SIFT(L, R)
  END;
  WHILE R > 1 DO
  BEGIN
    Swap(A[1], A[R]);
    R := R - 1;
    SIFT(1, R)
  END
END; { HEAPSORT }


{---------------------------------------------------------------------------}
{ merge sort                                                                 }
{---------------------------------------------------------------------------}

procedure MergeSort(var a: KeyArray; n: Count);
var
  tmp : KeyArray;

   procedure Merge(lo, mid, hi: integer);
   var
      i, j, k : integer;
   begin
      i := lo; j := mid + 1; k := lo;
      while (i <= mid) and (j <= hi) do
      begin
         if Less(a[j], a[i]) then
         begin
            tmp[k] := a[j]; j := j + 1
         end
         else
         begin
            tmp[k] := a[i]; i := i + 1
         end;
         k := k + 1
      end;
      while i <= mid do begin tmp[k] := a[i]; i := i + 1; k := k + 1 end;
      while j <= hi do begin tmp[k] := a[j]; j := j + 1; k := k + 1 end;
      for k := lo to hi do
         a[k] := tmp[k];
      Stats.moves := Stats.moves + 2 * (hi - lo + 1)
   end;

   procedure Split(lo, hi, level: integer);
   var
      mid : integer;
   begin
      Stats.calls := Stats.calls + 1;
      if level > Stats.depth then Stats.depth := level;
      if lo < hi then
      begin
         mid := (lo + hi) div 2;
         Split(lo, mid, level + 1);
         Split(mid + 1, hi, level + 1);
         { skip the merge when the halves are already in order }
         if Less(a[mid + 1], a[mid]) then
            Merge(lo, mid, hi)
      end
   end;

begin
   if n > 1 then Split(1, n, 1)
end;


{---------------------------------------------------------------------------}
{ sorting records                                                            }
{---------------------------------------------------------------------------}

{ compares two packed names; returns -1, 0 or 1 }
function CompareNames(var x, y: Name): integer;
var
  i : integer;
begin
  i := 1;
  while (i < NameLen) and (x[i] = y[i]) do
    i := i + 1;
  if x[i] < y[i] then CompareNames := -1
  else if x[i] > y[i] then CompareNames := 1
  else CompareNames := 0
end;

{ Sort by key, ties broken by tag.  Uses a plain straight insertion on the
  records because they are big and the caller rarely passes more than a
  screenful.  dir selects the order. }
procedure SortItems(var a: ItemArray; n: Count; dir: Order);
var
  i, j   : integer;
  x      : Item;
  before : boolean;

  function Precedes(var p, q: Item): boolean;
  var
    c : integer;
  begin
    Stats.compares := Stats.compares + 1;
    if p.key <> q.key then
      c := p.key - q.key
    else
      c := CompareNames(p.tag, q.tag);
    if dir = ascending then
      Precedes := c < 0
    else
      Precedes := c > 0
  end;

begin
  for i := 2 to n do
  begin
    x := a[i];
    j := i - 1;
    before := true;
    while (j > 0) and before do
    begin
      before := Precedes(x, a[j]);
      if before then
      begin
        a[j + 1] := a[j];
        j := j - 1
      end
    end;
    a[j + 1] := x
  end
end;

{ Distribution (counting) sort on the colour field.  Stable, O(n). }
procedure SortByColour(var a: ItemArray; n: Count);
var
  tally : array[Colour] of integer;
  start : array[Colour] of integer;
  c     : Colour;
  i, pos: integer;
  b     : ItemArray;
begin
  for c := red to violet do tally[c] := 0;
  for i := 1 to n do
    tally[a[i].hue] := tally[a[i].hue] + 1;
  pos := 1;
  for c := red to violet do
  begin
    start[c] := pos;
    pos := pos + tally[c]
  end;
  for i := 1 to n do
  begin
    c := a[i].hue;
    b[start[c]] := a[i];
    start[c] := start[c] + 1
  end;
  for i:=1 to n do a[i]:=b[i]
end;

procedure RunMethod(m: Method; var a: KeyArray; n: Count);
begin
  case m of
    insertion: InsertionSort(a, n);
    selection: SelectionSort(a, n);
    shell:     SHELLSORT(a, n);
    quick:     QuickSort(a, n);
    heap:      HEAPSORT(a, n);
    merge:     MergeSort(a, n)
  end
end;


{---------------------------------------------------------------------------}
{ searching                                                                  }
{---------------------------------------------------------------------------}

{ Classic binary search on an ascending array.  Returns the index of x or
  0 when x is not present.  When there are duplicates any one of them may
  be returned; use LowerBound for the first. }
function BinarySearch(var a: KeyArray; n: Count; x: KeyType): Count;
var
  lo, hi, mid : integer;
  found       : boolean;
begin
  lo := 1;
  hi := n;
  found := false;
  BinarySearch := 0;
  while (lo <= hi) and not found do
  begin
    mid := (lo + hi) div 2;
    Stats.compares := Stats.compares + 1;
    if a[mid] = x then
    begin
      found := true;
      BinarySearch := mid
    end
    else if a[mid] < x then
      lo := mid + 1
    else
      hi := mid - 1
  end
end;

{ first index i with a[i] >= x, or n + 1 if there is none }
function LowerBound(var a: KeyArray; n: Count; x: KeyType): integer;
var
  lo, hi, mid : integer;
begin
  lo := 1; hi := n + 1;
  while lo < hi do
  begin
    mid := (lo + hi) div 2;
    if Less(a[mid], x) then lo := mid + 1 else hi := mid
  end;
  LowerBound := lo
end;

(* Interpolation search.  Much faster than binary search on uniformly
   distributed keys, much slower on skewed ones.  The guard against
   a[hi] = a[lo] avoids a division by zero on runs of equal keys.      *)
function InterpolationSearch(var a: KeyArray; n: Count; x: KeyType): Count;
var
  lo, hi, pos : integer;
  result      : Count;
begin
  result := 0;
  lo := 1; hi := n;
  while (lo <= hi) and (x >= a[lo]) and (x <= a[hi]) and (result = 0) do
  begin
    Stats.compares := Stats.compares + 1;
    if a[hi] = a[lo] then
      pos := lo
    else
      pos := lo + trunc((x - a[lo]) * 1.0 * (hi - lo) / (a[hi] - a[lo]));
    if a[pos] = x then
      result := pos
    else if a[pos] < x then
      lo := pos + 1
    else
      hi := pos - 1
  end;
  InterpolationSearch := result
end;

{ Linear search with a sentinel.  The array must have room for one more
  element, so n must be less than MaxItems. }
FUNCTION SentinelSearch(VAR A: KeyArray; N: Count; X: KeyType): Count;
VAR
  I    : INTEGER;
  SAVE : KeyType;
BEGIN
  IF N >= MaxItems THEN
  BEGIN
    (* no room: fall back to the bounded loop *)
    I := 1;
    WHILE (I <= N) AND (A[I] <> X) DO I := I + 1;
    IF I > N THEN SentinelSearch := 0 ELSE SentinelSearch := I
  END
  ELSE
  BEGIN
    SAVE := A[N + 1];
    A[N + 1] := X;
    I := 1;
    WHILE A[I] <> X DO
      I := I + 1;
    A[N + 1] := SAVE;
    IF I = N + 1 THEN
      SentinelSearch := 0
    ELSE
      SentinelSearch := I
  END
END;


{---------------------------------------------------------------------------}
{ linked lists                                                               }
{---------------------------------------------------------------------------}

procedure ListPush(var head: ListPtr; k: KeyType; d: real);
var
	p : ListPtr;
begin
	new(p);
	p^.key := k;
	p^.data := d;
	p^.next := head;
	head := p
end;

procedure ListAppend(var head: ListPtr; k: KeyType; d: real);
var
	p, q : ListPtr;
begin
	new(p);
	p^.key := k; p^.data := d; p^.next := nil;
	if head = nil then
		head := p
	else
	begin
		q := head;
		while q^.next <> nil do
			q := q^.next;
		q^.next := p
	end
end;

{ keeps the list in ascending key order; equal keys go after the
  existing ones so that the insertion order is preserved }
procedure ListInsertSorted(var head: ListPtr; k: KeyType; d: real);
var
	p, prev, cur : ListPtr;
begin
	new(p);
	p^.key := k;
	p^.data := d;
	prev := nil;
	cur := head;
	while cur <> nil do
		if cur^.key <= k then
		begin
			prev := cur;
			cur := cur^.next
		end
		else
			cur := nil;   { stop: found the place }
	if prev = nil then
	begin
		p^.next := head;
		head := p
	end
	else
	begin
		p^.next := prev^.next;
		prev^.next := p
	end
end;

function ListRemove(var head: ListPtr; k: KeyType): boolean;
var
  prev, cur : ListPtr;
  found     : boolean;
begin
  prev := nil;
  cur := head;
  found := false;
  while (cur <> nil) and not found do
    if cur^.key = k then
      found := true
    else
    begin
      prev := cur;
      cur := cur^.next
    end;
  if found then
  begin
    if prev = nil then
      head := cur^.next
    else
      prev^.next := cur^.next;
    dispose(cur)
  end;
  ListRemove := found
end;

function ListLength(head: ListPtr): integer;
var
  n : integer;
begin
  n := 0;
  while head <> nil do
  begin
    n := n + 1;
    head := head^.next
  end;
  ListLength := n
end;

function ListFind(head: ListPtr; k: KeyType): ListPtr;
begin
  while (head <> nil) do
    if head^.key = k then
    begin
      ListFind := head;
      exit
    end
    else
      head := head^.next;
  ListFind := nil
end;

{ in place reversal, three pointers }
procedure ListReverse(var head: ListPtr);
var
  prev, cur, nxt : ListPtr;

begin

  prev := nil;
  cur := head;
  while cur <> nil do
  begin
    nxt := cur^.next;
    cur^.next := prev;
    prev := cur;
    cur := nxt
  end;
  head := prev
end;

(* Merge sort on a linked list: no extra storage besides the recursion,
   and stable.  Split uses the slow/fast pointer walk to find the middle. *)
procedure ListSort(var head: ListPtr);

  procedure Split(src: ListPtr; var front, back: ListPtr);
  var
    slow, fast : ListPtr;
  begin
    if (src = nil) or (src^.next = nil) then
    begin
      front := src;
      back := nil
    end
    else
    begin
      slow := src;
      fast := src^.next;
      while fast <> nil do
      begin
        fast := fast^.next;
        if fast <> nil then
        begin
          slow := slow^.next;
          fast := fast^.next
        end
      end;
      front := src;
      back := slow^.next;
      slow^.next := nil
    end
  end;

  function Merge(a, b: ListPtr): ListPtr;
  var
    head, tail : ListPtr;

    procedure Take(var p: ListPtr);
    begin
      if head = nil then head := p else tail^.next := p;
      tail := p;
      p := p^.next
    end;

  begin
    head := nil;
    tail := nil;
    while (a <> nil) and (b <> nil) do
      if Less(b^.key, a^.key) then
        Take(b)
      else
        Take(a);
    if a <> nil then
      if head = nil then head := a else tail^.next := a
    else
      if head = nil then head := b else tail^.next := b;
    Merge := head
  end;

var
  front, back : ListPtr;
begin
  Stats.calls := Stats.calls + 1;
  if (head <> nil) and (head^.next <> nil) then
  begin
    Split(head, front, back);
    ListSort(front);
    ListSort(back);
    head := Merge(front, back)
  end
end;

procedure ListDispose(var head: ListPtr);
var
  p : ListPtr;
begin
  while head <> nil do
  begin
    p := head;
    head := head^.next;
    dispose(p)
  end
end;

procedure ListWrite(var f: text; head: ListPtr);
var
  n : integer;
begin
  n := 0;
  while head <> nil do
  begin
    write(f, head^.key:6, ' (', head^.data:7:2, ')');
    n := n + 1;
    if n mod 4 = 0 then writeln(f) else write(f, Blank);
    head := head^.next
  end;
  if n mod 4 <> 0 then writeln(f);
  writeln(f, '  ', n:1, ' node(s)')
end;

procedure ListFromArray(var head: ListPtr; var a: KeyArray; n: Count);
var
  i : integer;
begin
  head := nil;
  { build back to front so that the list order equals the array order }
  for i := n downto 1 do
    ListPush(head, a[i], a[i] / 10.0)
end;


{---------------------------------------------------------------------------}
{ binary search tree                                                         }
{---------------------------------------------------------------------------}

{ Duplicate keys are not stored twice; the node's count goes up instead. }
procedure TreeInsert(var root: TreePtr; k: KeyType);
begin
  if root = nil then
  begin
    new(root);
    with root^ do
    begin
      key := k;
      count := 1;
      left := nil;
      right := nil
    end
  end
  else if k < root^.key then
    TreeInsert(root^.left, k)
  else if k > root^.key then
    TreeInsert(root^.right, k)
  else
    root^.count := root^.count + 1
end;

function TreeFind(root: TreePtr; k: KeyType): TreePtr;
var
  found : boolean;
begin
  found := false;
  while (root <> nil) and not found do
  begin
    Stats.compares := Stats.compares + 1;
    if k = root^.key then found := true
    else if k < root^.key then root := root^.left
    else root := root^.right
  end;
  TreeFind := root
end;

{ Deletion.  A node with two children is replaced by its in-order
  successor, the leftmost node of the right subtree, which is unlinked
  by DelMin.  The count field is removed one at a time. }
procedure TreeDelete(var root: TreePtr; k: KeyType);
var
  q : TreePtr;

  { detach the smallest node of the subtree p and copy it into q^ }
  procedure DelMin(var p: TreePtr);
  var
    r : TreePtr;
  begin
    if p^.left <> nil then
      DelMin(p^.left)
    else
    begin
      q^.key := p^.key;
      q^.count := p^.count;
      r := p;
      p := p^.right;
      dispose(r)
    end
  end;

begin
  if root = nil then
    { not found: nothing to do }
  else if k < root^.key then
    TreeDelete(root^.left, k)
  else if k > root^.key then
    TreeDelete(root^.right, k)
  else if root^.count > 1 then
    root^.count := root^.count - 1
  else
  begin
    q := root;
    if q^.right = nil then
    begin
      root := q^.left;
      dispose(q)
    end
    else if q^.left = nil then
    begin
      root := q^.right;
      dispose(q)
    end
    else
      DelMin(q^.right)
  end
end;

procedure TreeInOrder(var f: text; root: TreePtr);
begin
  if root <> nil then
  begin
    TreeInOrder(f, root^.left);
    write(f, root^.key:6);
    if root^.count > 1 then write(f, '*', root^.count:1);
    TreeInOrder(f, root^.right)
  end
end;

procedure TreePreOrder(var f: text; root: TreePtr);
begin
  if root <> nil then
  begin
    write(f, root^.key:6);
    TreePreOrder(f, root^.left);
    TreePreOrder(f, root^.right)
  end
end;

procedure TreePostOrder(var f: text; root: TreePtr);
begin
  if root <> nil then begin
    TreePostOrder(f, root^.left);
    TreePostOrder(f, root^.right);
    write(f, root^.key:6) end
end;

function TreeHeight(root: TreePtr): integer;
var
  hl, hr : integer;
begin
  if root = nil then
    TreeHeight := 0
  else
  begin
    hl := TreeHeight(root^.left);
    hr := TreeHeight(root^.right);
    if hl > hr then
      TreeHeight := hl + 1
    else
      TreeHeight := hr + 1
  end
end;

function TreeSize(root: TreePtr): integer;
begin
  if root = nil then TreeSize := 0
  else TreeSize := TreeSize(root^.left) + root^.count + TreeSize(root^.right)
end;

function TreeMin(root: TreePtr): KeyType;
begin
  { caller guarantees root <> nil }
  while root^.left <> nil do root := root^.left;
  TreeMin := root^.key
end;

function TreeMax(root: TreePtr): KeyType;
begin
  while root^.right <> nil do root := root^.right;
  TreeMax := root^.key
end;

{ prints the tree turned 90 degrees to the left: the root is on the far
  left and the right subtree is printed above it }
procedure TreeShow(var f: text; root: TreePtr);

  procedure Show(p: TreePtr; level: integer);
  begin
    if p <> nil then
    begin
      Show(p^.right, level + 1);
      writeln(f, Blank:4 * level, p^.key:4);
      Show(p^.left, level + 1)
    end
  end;

begin
  if root = nil then
    writeln(f, '(empty tree)')
  else
    Show(root, 0)
end;

procedure TreeToArray(root: TreePtr; var a: KeyArray; var n: Count);
var
  i : integer;
begin
  if root <> nil then
  begin
    TreeToArray(root^.left, a, n);
    for i := 1 to root^.count do
      if n < MaxItems then
      begin
        n := n + 1;
        a[n] := root^.key
      end;
    TreeToArray(root^.right, a, n)
  end
end;

procedure TreeDispose(var root: TreePtr);
begin
  if root <> nil then
  begin
    TreeDispose(root^.left);
    TreeDispose(root^.right);
    dispose(root);
    root := nil
  end
end;


{---------------------------------------------------------------------------}
{ hash table                                                                 }
{---------------------------------------------------------------------------}

{ Copies a string into a blank padded packed name, folding letters to
  lower case so that the table is case insensitive. }
procedure MakeName(s: string; var nm: Name);
var
  i : integer;
  c : char;
begin
  for i := 1 to NameLen do
    nm[i] := Blank;
  for i := 1 to length(s) do
    if i <= NameLen then
    begin
      c := s[i];
      if c in ['A'..'Z'] then
        c := chr(ord(c) - ord('A') + ord('a'));
      nm[i] := c
    end
end;

(* Shift-and-add hash over the significant characters.  Trailing blanks are
   skipped so that 'abc' and 'abc   ' hash alike; the modulus is taken at
   every step to stay inside integer range on small machines. *)
function HashOf(var nm: Name): integer;
var
  i, last : integer;
  h       : longint;
begin
  last := NameLen;
  while (last > 1) and (nm[last] = Blank) do
    last := last - 1;
  h := 0;
  for i := 1 to last do
    h := (h * 31 + ord(nm[i])) mod HashSize;
  HashOf := h
end;

procedure HashInit(var t: HashTable);
var
  i : integer;
begin
  for i := 0 to HashSize - 1 do
    t[i] := nil
end;

function HashLookup(var t: HashTable; var nm: Name): ChainPtr;
var
  p     : ChainPtr;
  found : boolean;
begin
  p := t[HashOf(nm)];
  found := false;
  while (p <> nil) and not found do
    if p^.word = nm then
      found := true
    else
      p := p^.link;
  HashLookup := p
end;

procedure HashAdd(var t: HashTable; var nm: Name);
var
  p : ChainPtr;
  h : integer;
begin
  p := HashLookup(t, nm);
  if p <> nil then
    p^.freq := p^.freq + 1
  else
  begin
    h := HashOf(nm);
    new(p);
    p^.word := nm;
    p^.freq := 1;
    p^.link := t[h];      { push on the front of the chain }
    t[h] := p
  end
end;

function HashRemove(var t: HashTable; var nm: Name): boolean;
var
  h          : integer;
  prev, cur  : ChainPtr;
begin
  h := HashOf(nm);
  prev := nil;
  cur := t[h];
  while (cur <> nil) do
    if cur^.word = nm then
    begin
      if prev = nil then t[h] := cur^.link
      else prev^.link := cur^.link;
      dispose(cur);
      HashRemove := true;
      exit
    end
    else
    begin
      prev := cur;
      cur := cur^.link
    end;
  HashRemove := false
end;

{ Writes every entry with its frequency, followed by chain statistics:
  number of used buckets, the longest chain and the load factor. }
procedure HashReport(var f: text; var t: HashTable);
var
  i, len, used, longest, total, words : integer;
  p                                   : ChainPtr;
  load, avg                           : real;
begin
  used := 0; longest := 0; total := 0; words := 0;
  writeln(f, 'bucket':8, 'word':22, 'count':8);
  for i := 0 to HashSize - 1 do
  begin
    p := t[i];
    len := 0;
    while p <> nil do
    begin
      writeln(f, i:8, '  ', p^.word, p^.freq:8);
      len := len + 1;
      total := total + p^.freq;
      p := p^.link
    end;
    if len > 0 then used := used + 1;
    if len > longest then longest := len;
    words := words + len
  end;
  load := words / HashSize;
  if used > 0 then avg := words / used else avg := 0;
  writeln(f);
  writeln(f, 'distinct words  : ', words:6);
  writeln(f, 'total words     : ', total:6);
  writeln(f, 'buckets used    : ', used:6, ' of ', HashSize:1);
  writeln(f, 'longest chain   : ', longest:6);
  writeln(f, 'load factor     : ', load:8:3);

  { a chain much longer than the average usually means the hash function is poor for this input, try another multiplier }
  writeln(f, 'avg chain (used): ', avg:8:3)
end;

procedure HashClear(var t: HashTable);
var
  i : integer;
  p : ChainPtr;
begin
  for i := 0 to HashSize - 1 do
    while t[i] <> nil do
    begin
      p := t[i];
      t[i] := p^.link;
      dispose(p)
    end
end;

{ Reads src character by character, collects words (runs of letters and
  digits, an apostrophe inside a word is kept), counts them in a hash
  table and writes the report to dst.  Also counts vowels and lines for
  the summary at the end. }
procedure CountWords(var src, dst: text);
var
  table          : HashTable;
  ch             : char;
  buf            : string;
  nm             : Name;
  lines, vowelCt : integer;
  inWord         : boolean;
  wordChars      : CharSet;

  procedure Flush;
  begin
    if buf <> '' then
    begin
      MakeName(buf, nm);
      HashAdd(table, nm);
      buf := ''
    end;
    inWord := false
  end;

begin
  HashInit(table);
  wordChars := Letters + Digits;
  buf := '';
  inWord := false;
  lines := 0; vowelCt := 0;
  reset(src);
  while not eof(src) do
  begin
    while not eoln(src) do
    begin
      read(src, ch);
      if ch in Vowels then vowelCt := vowelCt + 1;
      if ch in wordChars then
      begin
        buf := buf + ch;
        inWord := true
      end
      else if (ch = '''') and inWord then
        buf := buf + ch
      else
        Flush
    end;
    Flush;
    readln(src);
    lines := lines + 1
  end;
  HashReport(dst, table);
  writeln(dst, 'lines read      : ', lines:6);
  writeln(dst, 'vowels          : ', vowelCt:6);
  HashClear(table)
end;


{---------------------------------------------------------------------------}
{ duplicates and set membership                                              }
{---------------------------------------------------------------------------}

{ Removes duplicate keys from an ascending array in place and returns the
  new length.  The marks bitmap records which positions were kept so that
  the caller can report on them; it is packed to save space on the stack. }
Function Unique(Var a: KeyArray; n: Count; Var kept: BitMap): Count;
Var
  i, j : Integer;
Begin
  For i := 1 To MaxItems Do kept[i] := False;
  If n = 0 Then
    Unique := 0
  Else
  Begin
    j := 1;
    kept[1] := True;
    For i := 2 To n Do
      If a[i] <> a[j] Then
      Begin
        j := j + 1;
        a[j] := a[i];
        kept[i] := True
      End;
    Unique := j
  End
End;

{ number of keys in a[1..n] that fall inside the closed range lo..hi,
  using two lower bound searches on the sorted array }
function CountInRange(var a: KeyArray; n: Count; lo, hi: KeyType): integer;
var
  first, past : integer;
begin
  if lo > hi then
    CountInRange := 0
  else
  begin
    first := LowerBound(a, n, lo);
    past := LowerBound(a, n, hi + 1);
    CountInRange := past - first
  end
end;

(* Returns the set of letters that occur in s.  Handy for checking
   whether a word is a pangram or whether two words share a letter.
   Upper case letters are folded; anything that is not a letter is
   ignored.                                                            *)
function LettersOf(s: string): CharSet;
var
  i   : integer;
  acc : CharSet;
  c   : char;
begin
  acc := [];
  for i := 1 to length(s) do
  begin
    c := s[i];
    if c in ['A'..'Z'] then c := chr(ord(c) + 32);
    if c in ['a'..'z'] then acc := acc + [c]
  end;
  LettersOf := acc
end;

function IsPangram(s: string): boolean;
begin
  IsPangram := LettersOf(s) = ['a'..'z']
end;

function SetSize(s: CharSet): integer;
var
  c : char;
  n : integer;
begin
  n := 0;
  for c := chr(0) to chr(255) do if c in s then n := n + 1;
  SetSize := n
end;


{---------------------------------------------------------------------------}
{ benchmark driver                                                           }
{---------------------------------------------------------------------------}

(* Runs every method on the same random, sorted and reversed input and
   writes one line of statistics per run to the named text file.  The
   original array is kept in master and copied before each run.          *)
procedure Benchmark(fileName: string; n: Count);
type
  Shape = (randomKeys, sortedKeys, reversedKeys, fewUnique);
const
  ShapeName : array[Shape] of string[10] =
    ('random', 'sorted', 'reversed', 'few keys');
var
  f       : text;
  master,
  work    : KeyArray;
  m       : Method;
  s       : Shape;
  i, pos  : integer;
  ok      : boolean;
  list    : ListPtr;
  root    : TreePtr;
  found   : Count;
  kept    : BitMap;

  procedure MakeInput(s: Shape);
  var
    i, t : integer;
  begin
    Seed := 4711;
    case s of
      randomKeys:   FillRandom(master, n, 1000);
      sortedKeys:   for i := 1 to n do master[i] := i * 10;
      reversedKeys: for i := 1 to n do master[i] := (n - i + 1) * 10;
      fewUnique:    FillRandom(master, n, 4)
    end;
    t := 0;                            { keeps the optimiser honest }
    for i := 1 to n do t := t + master[i] mod 7;
    if t < 0 then writeln(f, 'impossible')
  end;

begin
  assign(f, fileName);
  rewrite(f);
  writeln(f, 'SORT BENCHMARK, n = ', n:1);
  writeln(f);
  for s := randomKeys to fewUnique do
  begin
    MakeInput(s);
    writeln(f, '--- ', ShapeName[s], ' input ---');
    writeln(f, 'method':10, 'n':6, 'compares':10, 'moves':10, 'calls':8,
               'depth':6, 'ratio':9);
    for m := insertion to merge do
    begin
      for i := 1 to n do work[i] := master[i];
      ClearStats;
      RunMethod(m, work, n);
      ok := IsSorted(work, n, ascending);
      WriteStats(f, m, n);
      if not ok then
        writeln(f, '   *** ', MethodName[m], ' FAILED on ', ShapeName[s], ' input')
    end;
    writeln(f)
  end;

  { searching on the last sorted copy }
  writeln(f, '--- searching ---');
  MakeInput(randomKeys);
  for i := 1 to n do work[i] := master[i];
  QuickSort(work, n);
  WriteKeys(f, work, n, 12);
  for i := 1 to 5 do
  begin
    pos := NextRandom(n);
    ClearStats;
    found := BinarySearch(work, n, work[pos]);
    write(f, 'binary  ', work[pos]:6, ' -> ', found:4, Stats.compares:6, ' probes');
    ClearStats;
    found := InterpolationSearch(work, n, work[pos]);
    writeln(f, '   interp -> ', found:4, Stats.compares:6, ' probes')
  end;
  found := SentinelSearch(work, n, -1);
  writeln(f, 'sentinel search for -1 gives ', found:1);
  writeln(f, 'keys in 100..500: ', CountInRange(work, n, 100, 500):4);
  pos:=Unique(work,n,kept);
  writeln(f, 'distinct keys   : ', pos:4, ' of ', n:1);
  (* WriteKeys(f, work, pos, 12); *)
  writeln(f);

  { linked list round trip }
  writeln(f, '--- linked list ---');
  ListFromArray(list, master, n);
  ClearStats;
  ListSort(list);
  writeln(f, 'list sort: ', Stats.compares:8, ' compares', Stats.calls:8, ' calls');
  ListReverse(list);
  if ListRemove(list, master[1]) then
    writeln(f, 'removed ', master[1]:1);
  writeln(f, 'length after remove: ', ListLength(list):4);
  ListWrite(f, list);
  ListDispose(list);
  writeln(f);

  { tree }
  writeln(f, '--- binary search tree ---');
  root := nil;
  for i := 1 to n do TreeInsert(root, master[i]);
  writeln(f, 'size ', TreeSize(root):4, '  height ', TreeHeight(root):4,
             '  min ', TreeMin(root):5, '  max ', TreeMax(root):5);
  write(f, 'in order  :'); TreeInOrder(f, root); writeln(f);
  write(f, 'pre order :'); TreePreOrder(f, root); writeln(f);
  write(f, 'post order:'); TreePostOrder(f, root); writeln(f);
  for i := 1 to n div 2 do
    TreeDelete(root, master[i]);
  writeln(f, 'after deleting half: size ', TreeSize(root):4,
             ', height ', TreeHeight(root):4);
  if TreeSize(root) < 40 then
    TreeShow(f, root);
  TreeDispose(root);

  close(f)
end;

{ quick self check of the item sorts, only called from the test harness
  by hand:  SelfTest; }
procedure SelfTest;
var
  items : ItemArray;
  i     : integer;
  c     : Colour;
  seen  : ColourSet;
  t     : HashTable;
  nm    : Name;
begin
  Seed := 1;
  FillItems(items, 20);
  SortItems(items, 20, descending);
  for i := 1 to 20 do
    with items[i] do
      writeln(key:5, '  ', tag, weight:8:2, '  ', ColourName[hue]);
  SortByColour(items, 20);
  seen := [];
  for i := 1 to 20 do
    seen := seen + [items[i].hue];
  write('colours present:');
  for c := red to violet do
    if c in seen then write(' ', ColourName[c]);
  writeln;

  HashInit(t);
  for i := 1 to 12 do
  begin
    MakeName(SampleWords[i], nm);
    HashAdd(t, nm)
  end;
  MakeName('plum', nm);
  if HashRemove(t, nm) then writeln('plum removed');
  if IsPangram('The quick brown fox jumps over the lazy dog') then
    writeln('pangram ok, ', SetSize(LettersOf('sorting')):1, ' distinct letters in "sorting"');

  HashReport(output, t);
  HashClear(t)
end;

begin
  Seed := 12345;
  ClearStats
  { SelfTest }
end.
