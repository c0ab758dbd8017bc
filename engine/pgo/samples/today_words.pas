// Today's Delphi, so that the trainer reaches the paths of its dialect:
// directive words as directives and as names, generics, attributes,
// visibility sections of records, anonymous methods, declarations in line,
// conditionals and escaped names.
unit today_words;

interface

uses
  System.SysUtils, System.Generics.Collections;

type
  [Serializable]
  TInventory<TItem: class> = class sealed(TObject)
  strict private
    FItems: TObjectList<TItem>;
    FIndex: TDictionary<string, TList<Integer>>;
  strict protected
    procedure Changed; virtual; abstract;
  public
    constructor Create; overload;
    function Find(const Name: string): TItem; reintroduce; inline;
    procedure Notify(var Msg: TMessage); message 1024;
    property Items[Index: Integer]: TItem read GetItem write SetItem; default;
    property Count: Integer index 1 read GetCount stored False;
  end;

  TStock = record
  private
    FLevel: Integer;
  public
    class operator Add(const A, B: TStock): TStock;
    function Level: Integer;
  case Kind: Byte of
    0: (Amount: Integer);
    1: (Weight: Single);
  end;

  TAction = reference to procedure(const Item: TObject);
  TWeight = type Double;

var
  Default: Integer absolute Near;

function Total(const Values: TArray<Integer>): Integer; stdcall; external 'stock.dll' name 'Total';

implementation

{$IFDEF FPC}
procedure Walk(const Action: TAction);
{$ELSE}
procedure Walk(const Action: TAction; Depth: Integer = 0);
{$ENDIF}
begin
  var Count := 0;
  for var Item in List do
  begin
    if Count < Limit then Inc(Count);
    if (Count > 3) and (Index >= Far) then Message := &begin;
  end;
  Queue(nil, procedure
    var
      Shown: Boolean;
    begin
      Shown := Count > 0;
      Later(procedure begin Show(Shown); end, Count);
    end);
  Read := TList<Integer>.Create;
  Export := Default(TPair<string, Integer>);
end;

end.
