// The words and operators the other samples leave out, so that the
// trainer reaches their paths too: the later type words (helpers, generics,
// external and sealed classes, dispinterfaces), the FPC operators, machine
// code, verbatim text, multi-line strings, blank lines and trailing
// comments.
{$mode objfpc}{$modeswitch advancedrecords}{$modeswitch typehelpers}
unit later_words;

interface

const
  Banner = '''
    Later words
      of the language
    ''';

type
  TShape = class;
  TShapeClass = class of TShape;
  TNotify = procedure(Sender: TObject) of object;
  TCompare = function(A, B: Integer): Integer;

  TShape = class(TObject)
  strict private
    FArea: Double;
    class var FCount: Integer;
  strict protected
    procedure Changed; virtual;
  public
    class procedure Count; static;
    class function Make: TShape;
    class property Total: Integer read FCount;
    property Area: Double read FArea write FArea;
  end;

  TSealed = class sealed(TShape)
  end;

  TAbstract = class abstract
  end;

  TIntHelper = type helper for Integer
    function Twice: Integer;
  end;

  TShapeHelper = class helper(TObject) for TShape
    procedure Show;
  end;

  TPointRec = record
    X, Y: Integer;
    class operator +(const A, B: TPointRec): TPointRec;
  end;

  TPointHelper = record helper for TPointRec
    function Len: Integer;
  end;

  IThing = interface(IInterface)
    ['{6A1B2C3D-0000-0000-0000-000000000001}']
    procedure Run;
  end;

  IDispThing = dispinterface
    ['{6A1B2C3D-0000-0000-0000-000000000002}']
    procedure Run; dispid 1;
  end;

  TJavaThing = class external 'java.lang' name 'Object'
  end;

  TOld = object
    Field: Integer;
  end;

  TBits = bitpacked record
    A: 0..1;
    B: 0..7;
  end;

  TGen<T> = class
    Item: T;
  end;

  generic TList<T> = class
    Items: array of T;
  end;

  TIntList = specialize TList<Integer>;

  TNamed = record
    Class: Integer;
    Object: Integer;
  end;

procedure Machine; inline;
procedure Bytes(A: Integer);
  inline($90/$90);

implementation

procedure TShape.Changed;
begin
end;

class procedure TShape.Count;
begin
  Inc(FCount);
end;

class function TShape.Make: TShape;
begin
  Result := TShape.Create;
end;

function TIntHelper.Twice: Integer;
begin
  Result := Self shl 1;
end;

procedure TShapeHelper.Show;
begin
end;

class operator TPointRec.+(const A, B: TPointRec): TPointRec;
begin
  Result.X := A.X + B.X;
  Result.Y := A.Y + B.Y;
end;

function TPointHelper.Len: Integer;
begin
  Result := X * X + Y * Y;
end;

procedure Machine;
var
  I, J: Integer;
  R: Double;
  P: ^Integer;
  S: set of Byte;
begin
  I := 1;
  I += 2;
  I -= 1;
  I *= 3;
  R := 1.5;
  R /= 2.0;
  R := 2 ** 8;
  J := I << 2;
  J := J >> 1;
  J := J >< I;
  S := [1, 2, 3];
  if J in S then
    J := $FF;
  P := @I;
  P^ := #65;
  J := S2(. 0 .);   // alternative brackets
  asm
    mov eax, 1
    add eax, ebx   { an assembler comment }
    dec eax
  end;


  (* a comment
     over two lines *)
  I := I + 1;   (* trailing *)
  I := I - 1;   { trailing }
end;

procedure Bytes(A: Integer);
begin
end;

{-}
   this     text    stays    as    it    is
{+}

end.
