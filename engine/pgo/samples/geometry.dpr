{ ==========================================================================
  Geometry

  Plane geometry for the layout tools: points, boxes, affine transforms,
  shapes behind interfaces, convex hulls, and a text-mode view that is
  driven by messages the same way the real viewer window is.  Built as a
  console program it runs the self checks and draws a few shapes.

  Conventions
    * y grows upwards, angles are in radians, counter-clockwise positive
    * polygons are stored open (the last point is not repeated)
    * anything closer than Epsilon counts as equal
  ========================================================================== }

program Geometry;

{$APPTYPE CONSOLE}

uses
  SysUtils, Classes, Math;

const
  Epsilon       = 1.0E-9;
  CanvasCols    = 64;
  CanvasRows    = 22;
  MaxRegistered = 16;

  { message numbers, same values the viewer window uses }
  WM_SIZE       = $0005;
  WM_PAINT      = $000F;
  WM_USER       = $0400;
  WM_SHAPEADDED = WM_USER + 1;
  WM_ZOOM       = WM_USER + 2;

type
  (* Our own small message records.  The console build does not link the
     windowing units, but TObject.Dispatch only cares that the message
     number comes first. *)
  TMessage = packed record
    Msg: Cardinal;
    WParam: Longint;
    LParam: Longint;
    Result: Longint;
  end;

  TWMSize = packed record
    Msg: Cardinal;
    SizeType: Longint;
    Width: Word;
    Height: Word;
    Result: Longint;
  end;

  TPoint2D = record
    X, Y: Double;
  end;
  PPoint2D = ^TPoint2D;
  TPointArray = array of TPoint2D;

  TSegment = record
    A, B: TPoint2D;
  end;

  TBox2D = record
    MinX, MinY, MaxX, MaxY: Double;
  end;

  { row major, the last row is always 0 0 1 }
  TMatrix2D = array[0..2, 0..2] of Double;

  TShapeStats = record
    Name: string;
    Kind: string;
    Area: Double;
    Perimeter: Double;
    Compactness: Double;    // 4*pi*area/perimeter^2, 1.0 for a circle
  end;
  TShapeStatsArray = array of TShapeStats;

  IShape = interface(IInterface)
    ['{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}']
    function GetName: string;
    function Area: Double;
    function Perimeter: Double;
    function Bounds: TBox2D;
    function Contains(const P: TPoint2D): Boolean;
    property Name: string read GetName;
  end;

  ITransformable = interface(IInterface)
    ['{5B6C7D8E-9F0A-4B1C-9D2E-3F4A5B6C7D8E}']
    procedure Transform(const M: TMatrix2D);
    procedure Translate(DX, DY: Double);
  end;

  IDescribable = interface
    ['{C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F}']
    function Describe: string;
    function GetKind: string;
  end;

  IDrawable = interface
    ['{7E8F9A0B-1C2D-4E3F-A4B5-C6D7E8F9A0B1}']
    function GetFill: Char;
  end;

  TShape = class(TInterfacedObject, IShape, ITransformable, IDescribable, IDrawable)
  private
    FName: string;
    FTag: Integer;
    FFill: Char;
  protected
    function GetName: string; virtual;
  public
    constructor Create(const AName: string = ''); virtual;
    function Area: Double; virtual; abstract;
    function Perimeter: Double; virtual; abstract;
    function Bounds: TBox2D; virtual; abstract;
    function Contains(const P: TPoint2D): Boolean; virtual; abstract;
    procedure Transform(const M: TMatrix2D); virtual; abstract;
    procedure Translate(DX, DY: Double); virtual;
    function Describe: string; virtual;
    function GetKind: string;
    function GetFill: Char;
    class function KindName: string; virtual;
  published
    property Name: string read GetName write FName;
    property Tag: Integer read FTag write FTag default 0;
    property Fill: Char read FFill write FFill default '#';
  end;

  TShapeClass = class of TShape;

  TCircle = class(TShape)
  private
    FCenter: TPoint2D;
    FRadius: Double;
    procedure SetRadius(const Value: Double);
  public
    constructor Create(const AName: string = ''); override;
    constructor CreateAt(const ACenter: TPoint2D; ARadius: Double;
      const AName: string = '');
    function Area: Double; override;
    function Perimeter: Double; override;
    function Bounds: TBox2D; override;
    function Contains(const P: TPoint2D): Boolean; override;
    procedure Transform(const M: TMatrix2D); override;
    function Describe: string; override;
    class function KindName: string; override;
    property Center: TPoint2D read FCenter write FCenter;
  published
    property Radius: Double read FRadius write SetRadius;
  end;

  TPolygon = class(TShape)
  private
    FPoints: TPointArray;
    function GetCount: Integer;
    function GetPoint(Index: Integer): TPoint2D;
    procedure SetPoint(Index: Integer; const Value: TPoint2D);
  public
    constructor CreateFrom(const APoints: array of TPoint2D;
      const AName: string = '');
    procedure Add(const P: TPoint2D); overload;
    procedure Add(X, Y: Double); overload;
    function Area: Double; override;
    function SignedArea: Double;
    function Perimeter: Double; override;
    function Bounds: TBox2D; override;
    function Contains(const P: TPoint2D): Boolean; override;
    procedure Transform(const M: TMatrix2D); override;
    function Centroid: TPoint2D;
    function IsConvex: Boolean;
    function Describe: string; override;
    class function KindName: string; override;
    property Count: Integer read GetCount;
    property Points[Index: Integer]: TPoint2D read GetPoint write SetPoint; default;
  end;

  TRectangle = class(TPolygon)
  public
    constructor CreateRect(X, Y, W, H: Double; const AName: string = '');
    class function KindName: string; override;
  end;

  TTriangle = class(TPolygon)
  public
    constructor CreateTri(const A, B, C: TPoint2D; const AName: string = '');
    class function KindName: string; override;
  end;

  TShapeList = class(TObject)
  private
    FItems: array of IShape;
    FCount: Integer;
    FOnChange: TNotifyEvent;
    function GetItem(Index: Integer): IShape;
    procedure Changed;
  public
    destructor Destroy; override;
    function Add(const AShape: IShape): Integer;
    procedure Clear;
    function TotalArea: Double;
    function Largest: IShape;
    procedure SortByArea(Descending: Boolean = True);
    function Stats: TShapeStatsArray;
    function HitTest(const P: TPoint2D): IShape;
    function Bounds: TBox2D;
    property Count: Integer read FCount;
    property Items[Index: Integer]: IShape read GetItem; default;
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
  end;

  { Character cell view of a shape list.  One cell is twice as high as it
    is wide, so rows are sampled at half the column step. }
  TShapeView = class(TObject)
  private
    FShapes: TShapeList;
    FCols, FRows: Integer;
    FCanvas: array of string;
    FScale: Double;            // world units per column
    FOrigin: TPoint2D;         // world position of the top left cell
    FDirty: Boolean;
    FPaintCount: Integer;
    procedure WMSize(var Msg: TWMSize); message WM_SIZE;
    procedure WMPaint(var Msg: TMessage); message WM_PAINT;
    procedure WMShapeAdded(var Msg: TMessage); message WM_SHAPEADDED;
    procedure WMZoom(var Msg: TMessage); message WM_ZOOM;
  protected
    function CellCenter(Col, Row: Integer): TPoint2D;
  public
    constructor Create(AShapes: TShapeList; ACols: Integer = CanvasCols;
      ARows: Integer = CanvasRows);
    procedure DefaultHandler(var Message); override;
    procedure FitToShapes(Margin: Double = 0.1);
    procedure Render;
    procedure Print;
    property Scale: Double read FScale;
    property PaintCount: Integer read FPaintCount;
  end;

var
  Registry: array[0..MaxRegistered - 1] of TShapeClass;
  RegisteredCount: Integer = 0;
  Verbose: Boolean = False;
  FailCount: Integer = 0;

{ --------------------------------------------------------------------------
  Points and vectors
  -------------------------------------------------------------------------- }

function Point2D(X, Y: Double): TPoint2D; inline;
begin
  Result.X := X;
  Result.Y := Y;
end;

function AddPt(const A, B: TPoint2D): TPoint2D; inline;
begin
  Result.X := A.X + B.X;
  Result.Y := A.Y + B.Y;
end;

function SubPt(const A, B: TPoint2D): TPoint2D; inline;
begin
  Result.X := A.X - B.X;
  Result.Y := A.Y - B.Y;
end;

function ScalePt(const A: TPoint2D; F: Double): TPoint2D; inline;
begin
  Result.X := A.X * F; Result.Y := A.Y * F;
end;

function Dot(const A, B: TPoint2D): Double; inline;
begin
  Result := A.X * B.X + A.Y * B.Y;
end;

{ z component of the cross product; > 0 when B is left of A }
function Cross(const A, B: TPoint2D): Double; overload; inline;
begin
  Result := A.X * B.Y - A.Y * B.X;
end;

{ same, for the vectors O->A and O->B.  > 0 means a left turn }
function Cross(const O, A, B: TPoint2D): Double; overload; inline;
begin
  Result := (A.X - O.X) * (B.Y - O.Y) - (A.Y - O.Y) * (B.X - O.X);
end;

function Distance(const A, B: TPoint2D): Double; overload;
begin
  Result := Hypot(B.X - A.X, B.Y - A.Y);
end;

function Distance(X1, Y1, X2, Y2: Double): Double; overload;
begin
  Result := Hypot(X2 - X1, Y2 - Y1);
end;

{ shortest distance from P to the segment S (not the infinite line) }
function Distance(const P: TPoint2D; const S: TSegment): Double; overload;
var
  D: TPoint2D;
  LenSq, T: Double;
begin
  D := SubPt(S.B, S.A);
  LenSq := Dot(D, D);
  if LenSq < Epsilon * Epsilon then
  begin
    Result := Distance(P, S.A);        { degenerate segment }
    Exit;
  end;
  T := Dot(SubPt(P, S.A), D) / LenSq;
  T := EnsureRange(T, 0.0, 1.0);
  Result := Distance(P, AddPt(S.A, ScalePt(D, T)));
end;

function SamePoint(const A, B: TPoint2D; Tolerance: Double = Epsilon): Boolean;
begin
  Result := (Abs(A.X - B.X) <= Tolerance) and (Abs(A.Y - B.Y) <= Tolerance);
end;

function FormatPoint(const P: TPoint2D; Digits: Integer = 2): string;
begin
  Result := Format('(%.*f, %.*f)', [Digits, P.X, Digits, P.Y]);
end;

{ --------------------------------------------------------------------------
  Boxes
  -------------------------------------------------------------------------- }

function EmptyBox: TBox2D;
begin
  Result.MinX := MaxDouble;  Result.MinY := MaxDouble;
  Result.MaxX := -MaxDouble; Result.MaxY := -MaxDouble;
end;

function IsEmptyBox(const B: TBox2D): Boolean;
begin
  Result := (B.MinX > B.MaxX) or (B.MinY > B.MaxY);
end;

function BoxUnion(const B: TBox2D; const P: TPoint2D): TBox2D; overload;
begin
  Result := B;
  if P.X < Result.MinX then Result.MinX := P.X;
  if P.Y < Result.MinY then Result.MinY := P.Y;
  if P.X > Result.MaxX then Result.MaxX := P.X;
  if P.Y > Result.MaxY then Result.MaxY := P.Y;
end;

function BoxUnion(const A, B: TBox2D): TBox2D; overload;
begin
  if IsEmptyBox(A) then begin Result := B; Exit; end;
  if IsEmptyBox(B) then begin Result := A; Exit; end;
  Result.MinX := Min(A.MinX, B.MinX);
  Result.MinY := Min(A.MinY, B.MinY);
  Result.MaxX := Max(A.MaxX, B.MaxX);
  Result.MaxY := Max(A.MaxY, B.MaxY);
end;

{ --------------------------------------------------------------------------
  Affine transforms.  Points are column vectors: P' = M * (x, y, 1)
  -------------------------------------------------------------------------- }

function IdentityMatrix: TMatrix2D;
var
  I, J: Integer;
begin
  for I := 0 to 2 do
    for J := 0 to 2 do
      if I = J then Result[I, J] := 1.0 else Result[I, J] := 0.0;
end;

function TranslationMatrix(DX, DY: Double): TMatrix2D;
begin
  Result := IdentityMatrix;
  Result[0, 2] := DX;
  Result[1, 2] := DY;
end;

function ScalingMatrix(SX: Double; SY: Double = NaN): TMatrix2D;
begin
  if IsNan(SY) then SY := SX;      // one argument scales uniformly
  Result := IdentityMatrix;
  Result[0, 0] := SX;
  Result[1, 1] := SY;
end;

function MultiplyMatrix(const A, B: TMatrix2D): TMatrix2D;
var
  I, J, K: Integer;
  S: Double;
begin
  for I := 0 to 2 do
    for J := 0 to 2 do
    begin
      S := 0;
      for K := 0 to 2 do
        S := S + A[I, K] * B[K, J];
      Result[I, J] := S;
    end;
end;

function RotationMatrix(Angle: Double): TMatrix2D; overload;
var
  S, C: Double;
begin
  SinCos(Angle, S, C);
  Result := IdentityMatrix;
  Result[0, 0] := C;  Result[0, 1] := -S;
  Result[1, 0] := S;  Result[1, 1] := C;
end;

{ rotation about an arbitrary point: move it to the origin, turn, move back }
function RotationMatrix(Angle: Double; const Origin: TPoint2D): TMatrix2D; overload;
begin
  Result := MultiplyMatrix(TranslationMatrix(Origin.X, Origin.Y),
    MultiplyMatrix(RotationMatrix(Angle), TranslationMatrix(-Origin.X, -Origin.Y)));
end;

function TransformPoint(const M: TMatrix2D; const P: TPoint2D): TPoint2D; inline;
begin
  Result.X := M[0, 0] * P.X + M[0, 1] * P.Y + M[0, 2];
  Result.Y := M[1, 0] * P.X + M[1, 1] * P.Y + M[1, 2];
end;

function Determinant(const M: TMatrix2D): Double;
begin
  Result := M[0, 0] * M[1, 1] - M[0, 1] * M[1, 0];
end;

{ --------------------------------------------------------------------------
  Segments, polygons, hulls
  -------------------------------------------------------------------------- }

{ Proper and touching intersections both count.  Collinear overlapping
  segments return False - the callers treat that case separately. }
function SegmentIntersection(const S1, S2: TSegment; out P: TPoint2D): Boolean;
var
  R, S, QP: TPoint2D;
  Denom, T, U: Double;
begin
  Result := False;
  P := Point2D(0, 0);
  R := SubPt(S1.B, S1.A);
  S := SubPt(S2.B, S2.A);
  Denom := Cross(R, S);
  if Abs(Denom) < Epsilon then
    Exit;                                { parallel or collinear }
  QP := SubPt(S2.A, S1.A);
  T := Cross(QP, S) / Denom;
  U := Cross(QP, R) / Denom;
  if (T < -Epsilon) or (T > 1 + Epsilon) or (U < -Epsilon) or (U > 1 + Epsilon) then Exit;   { the crossing point lies outside at least one of the two segments }
  P := AddPt(S1.A, ScalePt(R, T));
  Result := True;
end;

{ shoelace formula; positive for counter-clockwise point order }
function PolygonSignedArea(const Pts: array of TPoint2D): Double;
var
  I, J: Integer;
begin
  Result := 0;
  if Length(Pts) < 3 then Exit;
  J := High(Pts);
  for I := Low(Pts) to High(Pts) do
  begin
    Result := Result + (Pts[J].X * Pts[I].Y - Pts[I].X * Pts[J].Y);
    J := I;
  end;
  Result := Result / 2;
end;

procedure SortPoints(var Pts: TPointArray);

  function Less(const A, B: TPoint2D): Boolean;
  begin
    Result := (A.X < B.X) or ((A.X = B.X) and (A.Y < B.Y));
  end;

  procedure QSort(L, R: Integer);
  var
    I, J: Integer;
    Mid, T: TPoint2D;
  begin
    I := L; J := R;
    Mid := Pts[(L + R) shr 1];
    repeat
      while Less(Pts[I], Mid) do Inc(I);
      while Less(Mid, Pts[J]) do Dec(J);
      if I <= J then
      begin
        T := Pts[I]; Pts[I] := Pts[J]; Pts[J] := T;
        Inc(I); Dec(J);
      end;
    until I > J;
    if L < J then QSort(L, J);
    if I < R then QSort(I, R);
  end;

begin
  if Length(Pts) > 1 then
    QSort(0, High(Pts));
end;

(* Convex hull by the monotone chain method.  The points are sorted by x
   then y; the lower hull is built left to right and the upper hull right
   to left, dropping every point that makes a clockwise (or straight) turn.
   Result is counter-clockwise, without collinear points, open. *)
function ConvexHull(const Pts: array of TPoint2D): TPointArray;
var
  Sorted: TPointArray;
  I, K, LowerSize: Integer;
begin
  SetLength(Sorted, Length(Pts));
  for I := 0 to High(Pts) do
    Sorted[I] := Pts[I];
  SortPoints(Sorted);
  if Length(Sorted) < 3 then
  begin
    Result := Sorted;
    Exit;
  end;
  SetLength(Result, 2 * Length(Sorted));
  K := 0;
  for I := 0 to High(Sorted) do                   { lower hull }
  begin
    while (K >= 2) and (Cross(Result[K - 2], Result[K - 1], Sorted[I]) <= 0) do
      Dec(K);
    Result[K] := Sorted[I];
    Inc(K);
  end;
  LowerSize := K + 1;
  for I := High(Sorted) - 1 downto 0 do          { upper hull }
  begin
    while (K >= LowerSize) and (Cross(Result[K - 2], Result[K - 1], Sorted[I]) <= 0) do
      Dec(K);
    Result[K] := Sorted[I];
    Inc(K);
  end;
  SetLength(Result, K - 1);      // last point repeats the first one
end;

function RandomPoints(N: Integer; Width, Height: Double): TPointArray;
var
  I: Integer;
begin
  SetLength(Result, N);
  for I := Low(Result) to High(Result) do
    Result[I] := Point2D(Random * Width, Random * Height);
end;

{ --------------------------------------------------------------------------
  TShape
  -------------------------------------------------------------------------- }

constructor TShape.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  FFill := '#';
end;

function TShape.GetName: string;
begin
  if FName = '' then
    Result := KindName
  else
    Result := FName;
end;

procedure TShape.Translate(DX, DY: Double);
begin
  Transform(TranslationMatrix(DX, DY));
end;

function TShape.Describe: string;
begin
  Result := Format('%s "%s": area %.3f, perimeter %.3f',
    [KindName, Name, Area, Perimeter]);
end;

function TShape.GetKind: string;
begin
  Result := KindName;       { the class method, so descendants answer right }
end;

function TShape.GetFill: Char;
begin
  Result := FFill;
end;

class function TShape.KindName: string;
begin
  Result := 'shape';
end;

{ --------------------------------------------------------------------------
  TCircle
  -------------------------------------------------------------------------- }

constructor TCircle.Create(const AName: string);
begin
  inherited Create(AName);
  FCenter := Point2D(0, 0);
  FRadius := 1.0;
  FFill := 'o';
end;

constructor TCircle.CreateAt(const ACenter: TPoint2D; ARadius: Double;
  const AName: string);
begin
  Create(AName);
  FCenter := ACenter;
  Radius := ARadius;
end;

procedure TCircle.SetRadius(const Value: Double);
begin
  if Value < 0 then
    raise EInvalidArgument.CreateFmt('Negative radius %g for %s', [Value, Name]);
  FRadius := Value;
end;

function TCircle.Area: Double;
begin
  Result := Pi * Sqr(FRadius);
end;

function TCircle.Perimeter: Double;
begin
  Result := 2 * Pi * FRadius;
end;

function TCircle.Bounds: TBox2D;
begin
  Result.MinX := FCenter.X - FRadius;
  Result.MinY := FCenter.Y - FRadius;
  Result.MaxX := FCenter.X + FRadius;
  Result.MaxY := FCenter.Y + FRadius;
end;

function TCircle.Contains(const P: TPoint2D): Boolean;
begin
  Result := Sqr(P.X - FCenter.X) + Sqr(P.Y - FCenter.Y) <= Sqr(FRadius) + Epsilon;
end;

{ A circle only stays a circle under similarity transforms.  For anything
  else we keep the area right and accept that the shape is off; the viewer
  converts such circles to polygons before it gets here anyway. }
procedure TCircle.Transform(const M: TMatrix2D);
begin
  FCenter := TransformPoint(M, FCenter);
  FRadius := FRadius * Sqrt(Abs(Determinant(M)));
end;

function TCircle.Describe: string;
begin
  Result := inherited Describe + Format(', centre %s r=%.3f', [FormatPoint(FCenter), FRadius]);
end;

class function TCircle.KindName: string;
begin
  Result := 'circle';
end;

{ --------------------------------------------------------------------------
  TPolygon
  -------------------------------------------------------------------------- }

constructor TPolygon.CreateFrom(const APoints: array of TPoint2D;
  const AName: string);
var
  I: Integer;
begin
  Create(AName);
  SetLength(FPoints, Length(APoints));
  for I := 0 to High(APoints) do
    FPoints[I] := APoints[I];
end;

function TPolygon.GetCount: Integer;
begin
  Result := Length(FPoints);
end;

function TPolygon.GetPoint(Index: Integer): TPoint2D;
begin
  if (Index < Low(FPoints)) or (Index > High(FPoints)) then
    raise EListError.CreateFmt('Point index %d out of range 0..%d', [Index, High(FPoints)]);
  Result := FPoints[Index];
end;

procedure TPolygon.SetPoint(Index: Integer; const Value: TPoint2D);
begin
  if (Index < Low(FPoints)) or (Index > High(FPoints)) then
    raise EListError.CreateFmt('Point index %d out of range 0..%d', [Index, High(FPoints)]);
  FPoints[Index] := Value;
end;

procedure TPolygon.Add(const P: TPoint2D);
begin
  SetLength(FPoints, Length(FPoints) + 1);
  FPoints[High(FPoints)] := P;
end;

procedure TPolygon.Add(X, Y: Double);
begin
  Add(Point2D(X, Y));
end;

function TPolygon.SignedArea: Double;
begin
  Result := PolygonSignedArea(FPoints);
end;

function TPolygon.Area: Double;
begin
  Result := Abs(SignedArea);
end;

function TPolygon.Perimeter: Double;
var
  I: Integer;
begin
  Result := 0;
  if Length(FPoints) < 2 then Exit;
  for I := 0 to High(FPoints) - 1 do
    Result := Result + Distance(FPoints[I], FPoints[I + 1]);
  Result := Result + Distance(FPoints[High(FPoints)], FPoints[0]);   // closing edge
end;

function TPolygon.Bounds: TBox2D;
var
  I: Integer;
begin
  Result := EmptyBox;
  for I := 0 to High(FPoints) do
    Result := BoxUnion(Result, FPoints[I]);
end;

{ Crossing number test: cast a ray to the right and count the edges it
  crosses.  Points exactly on an edge count as inside, which is what the
  hit testing in the viewer wants. }
function TPolygon.Contains(const P: TPoint2D): Boolean;
var
  I, J: Integer;
  A, B: TPoint2D;
  Edge: TSegment;
  XCross: Double;
begin
  Result := False;
  if Length(FPoints) < 3 then Exit;
  J := High(FPoints);
  for I := 0 to High(FPoints) do
  begin
    A := FPoints[J];
    B := FPoints[I];
    J := I;
    Edge.A := A; Edge.B := B;
    if Distance(P, Edge) < Epsilon then
    begin
      Result := True;
      Exit;
    end;
    if (A.Y > P.Y) = (B.Y > P.Y) then
      Continue;                           { edge entirely above or below }
    XCross := A.X + (P.Y - A.Y) * (B.X - A.X) / (B.Y - A.Y);
    if P.X < XCross then
      Result := not Result;
  end;
end;

procedure TPolygon.Transform(const M: TMatrix2D);
var
  I: Integer;
  T: TPoint2D;
begin
  for I := 0 to High(FPoints) do
    FPoints[I] := TransformPoint(M, FPoints[I]);
  { a mirroring transform flips the orientation, reverse to keep it CCW }
  if Determinant(M) < 0 then
    for I := 0 to (Length(FPoints) div 2) - 1 do
    begin
      T := FPoints[I];
      FPoints[I] := FPoints[High(FPoints) - I];
      FPoints[High(FPoints) - I] := T;
    end;
end;

function TPolygon.Centroid: TPoint2D;
var
  I, J: Integer;
  A, F, CX, CY: Double;
begin
  A := SignedArea;
  if Abs(A) < Epsilon then
  begin
    Result := Point2D(NaN, NaN);     { degenerate, there is no centroid }
    Exit;
  end;
  CX := 0; CY := 0;
  J := High(FPoints);
  for I := 0 to High(FPoints) do
  begin
    F := FPoints[J].X * FPoints[I].Y - FPoints[I].X * FPoints[J].Y;
    CX := CX + (FPoints[J].X + FPoints[I].X) * F;
    CY := CY + (FPoints[J].Y + FPoints[I].Y) * F;
    J := I;
  end;
  Result := Point2D(CX / (6 * A), CY / (6 * A));
end;

Function TPolygon.IsConvex: Boolean;
Var
  I, N: Integer;
  Turn, FirstTurn: Double;
Begin
  Result := False;
  N := Length(FPoints);
  If N < 3 Then Exit;
  FirstTurn := 0;
  For I := 0 To N - 1 Do
  Begin
    Turn := Cross(FPoints[I], FPoints[(I + 1) Mod N], FPoints[(I + 2) Mod N]);
    If Abs(Turn) < Epsilon Then Continue;       // straight, says nothing
    If FirstTurn = 0 Then
      FirstTurn := Turn
    Else If Sign(Turn) <> Sign(FirstTurn) Then
      Exit;
  End;
  Result := FirstTurn <> 0;
End;

function TPolygon.Describe: string;
begin
  Result := inherited Describe + Format(', %d vertices', [Count]);
  if not IsConvex then
    Result := Result + ', concave';
end;

class function TPolygon.KindName: string;
begin
  Result := 'polygon';
end;

{ --------------------------------------------------------------------------
  TRectangle, TTriangle
  -------------------------------------------------------------------------- }

constructor TRectangle.CreateRect(X, Y, W, H: Double; const AName: string);
begin
  CreateFrom([Point2D(X, Y), Point2D(X + W, Y), Point2D(X + W, Y + H),
    Point2D(X, Y + H)], AName);
  FFill := '=';
end;

class function TRectangle.KindName: string;
begin
  Result := 'rectangle';
end;

constructor TTriangle.CreateTri(const A, B, C: TPoint2D; const AName: string);
begin
  CreateFrom([A, B, C], AName);
  if SignedArea < 0 then
  begin
    FPoints[1] := C;    // keep the vertices counter-clockwise
    FPoints[2] := B;
  end;
  FFill := '^';
end;

class function TTriangle.KindName: string;
begin
  Result := 'triangle';
end;

{ --------------------------------------------------------------------------
  TShapeList
  -------------------------------------------------------------------------- }

destructor TShapeList.Destroy;
begin
  Clear;        // drops the interface references, the shapes free themselves
  inherited;
end;

procedure TShapeList.Changed;
begin
  if Assigned(FOnChange) then
    FOnChange(Self);
end;

function TShapeList.GetItem(Index: Integer): IShape;
begin
  if (Index < 0) or (Index >= FCount) then
    raise EListError.CreateFmt('Shape index %d out of bounds', [Index]);
  Result := FItems[Index];
end;

function TShapeList.Add(const AShape: IShape): Integer;
begin
  if FCount = Length(FItems) then
    SetLength(FItems, Max(8, FCount * 2));     { grow by doubling }
  FItems[FCount] := AShape;
  Result := FCount;
  Inc(FCount);
  Changed;
end;

procedure TShapeList.Clear;
begin
  FItems := nil;
  FCount := 0;
end;

function TShapeList.TotalArea: Double;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to FCount - 1 do
    Result := Result + FItems[I].Area;
end;

function TShapeList.Largest: IShape;
var
  I: Integer;
  Best: Double;
begin
  Result := nil;
  Best := -1;
  for I := 0 to FCount - 1 do
    if FItems[I].Area > Best then
    begin
      Best := FItems[I].Area;
      Result := FItems[I];
    end;
end;

{ insertion sort; the lists are short and it keeps equal areas in order }
procedure TShapeList.SortByArea(Descending: Boolean);
var
  I, J: Integer;
  Key: IShape;
  KeyArea: Double;

  function OutOfOrder(const A: IShape): Boolean;
  begin
    if Descending then Result := A.Area < KeyArea else Result := A.Area > KeyArea;
  end;

begin
  for I := 1 to FCount - 1 do
  begin
    Key := FItems[I];
    KeyArea := Key.Area;
    J := I - 1;
    while (J >= 0) and OutOfOrder(FItems[J]) do
    begin
      FItems[J + 1] := FItems[J];
      Dec(J);
    end;
    FItems[J + 1] := Key;
  end;
  Changed;
end;

function TShapeList.Stats: TShapeStatsArray;
var
    I: Integer;
    D: IDescribable;
begin
    SetLength(Result, FCount);
    for I := 0 to FCount - 1 do
        with Result[I] do
        begin
            Name := FItems[I].Name;
            if Supports(FItems[I], IDescribable, D) then
                Kind := D.GetKind
            else
                Kind := '?';
            Area := FItems[I].Area;
            Perimeter := FItems[I].Perimeter;
            if Perimeter > Epsilon then
                Compactness := 4*Pi*Area/Sqr(Perimeter)
            else
                Compactness := 0;
        end;
end;

{ topmost first: the last shape added is drawn last, so it wins }
function TShapeList.HitTest(const P: TPoint2D): IShape;
var
  I: Integer;
begin
  for I := FCount - 1 downto 0 do
    if FItems[I].Contains(P) then
    begin
      Result := FItems[I];
      Exit;
    end;
  Result := nil;
end;

function TShapeList.Bounds: TBox2D;
var
  I: Integer;
begin
  Result := EmptyBox;
  for I := 0 to FCount - 1 do
    Result := BoxUnion(Result, FItems[I].Bounds);
end;

{ --------------------------------------------------------------------------
  TShapeView
  -------------------------------------------------------------------------- }

constructor TShapeView.Create(AShapes: TShapeList; ACols, ARows: Integer);
var
  Msg: TWMSize;
begin
  inherited Create;
  FShapes := AShapes;
  FScale := 1.0;
  FOrigin := Point2D(0, 0);
  Msg.Msg := WM_SIZE;
  Msg.SizeType := 0;
  Msg.Width := ACols;
  Msg.Height := ARows;
  Dispatch(Msg);                 { same path as a real resize }
end;

procedure TShapeView.WMSize(var Msg: TWMSize);
var
  I: Integer;
begin
  FCols := EnsureRange(Msg.Width, 8, 200);
  FRows := EnsureRange(Msg.Height, 4, 100);
  SetLength(FCanvas, FRows);
  for I := 0 to FRows - 1 do
    FCanvas[I] := StringOfChar(' ', FCols);

  FDirty := True;
  Msg.Result := 0;
end;

procedure TShapeView.WMPaint(var Msg: TMessage);
begin
  if FDirty then
    Render;
  Inc(FPaintCount);
  Msg.Result := 0;
end;

procedure TShapeView.WMShapeAdded(var Msg: TMessage);
begin
  FDirty := True;
  if Msg.WParam <> 0 then        { WParam <> 0: refit the view as well }
    FitToShapes;
end;

{ LParam carries the zoom factor in percent, 100 = unchanged }
procedure TShapeView.WMZoom(var Msg: TMessage);
var
  Factor: Double;
  Mid: TPoint2D;
begin
  if Msg.LParam <= 0 then Exit;
  Factor := 100.0 / Msg.LParam;
  Mid := CellCenter(FCols div 2, FRows div 2);
  FScale := FScale * Factor;
  FOrigin.X := Mid.X - (FCols / 2) * FScale;
  FOrigin.Y := Mid.Y + (FRows / 2) * FScale * 2;
  FDirty := True;
end;

procedure TShapeView.DefaultHandler(var Message);
begin
  with TMessage(Message) do
    if Verbose then
      WriteLn(Format('  view: message $%.4x not handled', [Msg]));
  TMessage(Message).Result := -1;
end;

function TShapeView.CellCenter(Col, Row: Integer): TPoint2D;
begin
  Result.X := FOrigin.X + (Col + 0.5) * FScale;
  Result.Y := FOrigin.Y - (Row + 0.5) * FScale * 2;   // cells are twice as tall
end;

procedure TShapeView.FitToShapes(Margin: Double);
var
  B: TBox2D;
  W, H: Double;
begin
  B := FShapes.Bounds;
  if IsEmptyBox(B) then Exit;
  W := (B.MaxX - B.MinX) * (1 + 2 * Margin);
  H := (B.MaxY - B.MinY) * (1 + 2 * Margin);
  if W < Epsilon then W := 1;
  if H < Epsilon then H := 1;
  FScale := Max(W / FCols, H / (FRows * 2));
  FOrigin.X := (B.MinX + B.MaxX) / 2 - FCols * FScale / 2;
  FOrigin.Y := (B.MinY + B.MaxY) / 2 + FRows * FScale;
  FDirty := True;
end;

procedure TShapeView.Render;
var
  Row, Col, I: Integer;
  P: TPoint2D;
  Line: string;
  Ch: Char;
  Drawable: IDrawable;
begin
  for Row := 0 to FRows - 1 do
  begin
    Line := StringOfChar(' ', FCols);
    for Col := 0 to FCols - 1 do
    begin
      P := CellCenter(Col, Row);
      Ch := ' ';
      // if not FShapes.Bounds contains P then Continue;   -- too slow, Bounds walks the whole list
      for I := FShapes.Count - 1 downto 0 do
        if FShapes[I].Contains(P) then
        begin
          if Supports(FShapes[I], IDrawable, Drawable) then
            Ch := Drawable.GetFill
          else
            Ch := '?';                   // somebody else's IShape, no fill known
          Break;
        end;
      Line[Col + 1] := Ch;
    end;
    FCanvas[Row] := Line;
  end;
  FDirty := False;
end;

procedure TShapeView.Print;
var
  I: Integer;
begin
  WriteLn('+', StringOfChar('-', FCols), '+');
  for I := 0 to High(FCanvas) do
    WriteLn('|', FCanvas[I], '|');
  WriteLn('+', StringOfChar('-', FCols), '+');
  WriteLn(Format('  scale %.4f units/column, origin %s', [FScale, FormatPoint(FOrigin, 3)]));
end;

{ --------------------------------------------------------------------------
  Shape class registry.  Lets the text format name shapes by kind.
  -------------------------------------------------------------------------- }

procedure RegisterShapeClass(AClass: TShapeClass);
var
  I: Integer;
begin
  for I := 0 to RegisteredCount - 1 do
    if Registry[I] = AClass then Exit;
  if RegisteredCount > High(Registry) then
    raise Exception.Create('Shape registry is full');
  Registry[RegisteredCount] := AClass;
  Inc(RegisteredCount);
end;

function FindShapeClass(const Kind: string): TShapeClass;
var
  I: Integer;
begin
  for I := 0 to RegisteredCount - 1 do
  begin
    Result := Registry[I];
    if SameText(Result.KindName, Kind) or SameText(Result.ClassName, 'T' + Kind) then
      Exit;
  end;
  Result := nil;
end;

(* One shape per line:
      circle   name  cx cy r
      rect     name  x y w h
      triangle name  x1 y1 x2 y2 x3 y3
      polygon  name  x1 y1 x2 y2 ...       (at least three points)
   Blank lines and lines starting with # are skipped. *)
function ParseShapes(Lines: TStrings; List: TShapeList): Integer;
var
  I, J: Integer;
  Words: TStringList;
  Cls: TShapeClass;
  Shape: TShape;
  V: array of Double;
begin
  Result := 0;
  Words := TStringList.Create;
  try
    Words.Delimiter := ' ';
    for I := 0 to Lines.Count - 1 do
    begin
      Words.DelimitedText := Trim(Lines[I]);
      if (Words.Count = 0) or (Copy(Words[0], 1, 1) = '#') then Continue;
      Cls := FindShapeClass(Words[0]);
      if (Cls = nil) or (Words.Count < 2) then
      begin
        WriteLn(Format('line %d: unknown shape "%s"', [I + 1, Words[0]]));
        Continue;
      end;
      SetLength(V, Words.Count - 2);
      for J := 2 to Words.Count - 1 do
        V[J - 2] := StrToFloatDef(Words[J], 0);
      if Cls.InheritsFrom(TCircle) and (Length(V) >= 3) then
        Shape := TCircle.CreateAt(Point2D(V[0], V[1]), V[2], Words[1])
      else if Cls.InheritsFrom(TRectangle) and (Length(V) >= 4) then
        Shape := TRectangle.CreateRect(V[0], V[1], V[2], V[3], Words[1])
      else if Cls.InheritsFrom(TPolygon) and (Length(V) >= 6) then
      begin
        Shape := Cls.Create(Words[1]);   { virtual constructor through the metaclass }
        J := 0;
        while J < High(V) do
        begin
          TPolygon(Shape).Add(V[J], V[J + 1]);
          Inc(J, 2);
        end;
      end
      else
      begin
        WriteLn(Format('line %d: not enough numbers for a %s', [I + 1, Cls.KindName]));
        Continue;
      end;
      List.Add(Shape);
      Inc(Result);
    end;
  finally
    Words.Free;
  end;
end;

{ --------------------------------------------------------------------------
  Self checks and demo
  -------------------------------------------------------------------------- }

procedure Check(Condition: Boolean; const What: string);
begin
  if Condition then
  begin
    if Verbose then WriteLn('  ok    ', What);
  end
  else
  begin
    WriteLn('  FAIL  ', What);
    Inc(FailCount);
  end;
end;

procedure RunChecks;
var
  S1, S2: TSegment;
  P: TPoint2D;
  Hull, Cloud: TPointArray;
  Sq: TPolygon;
  Tri: TTriangle;
  M: TMatrix2D;
  I: Integer;
begin
  WriteLn('Running checks...');
  Check(SameValue(Distance(Point2D(0, 0), Point2D(3, 4)), 5.0), 'distance 3-4-5');
  Check(SameValue(Distance(1, 1, 4, 5), 5.0), 'distance, scalar overload');
  S1.A := Point2D(0, 0); S1.B := Point2D(4, 0);
  Check(SameValue(Distance(Point2D(2, 3), S1), 3.0), 'point to segment, middle');
  Check(SameValue(Distance(Point2D(-3, 4), S1), 5.0), 'point to segment, past the end');

  S2.A := Point2D(2, -1); S2.B := Point2D(2, 1);
  Check(SegmentIntersection(S1, S2, P) and SamePoint(P, Point2D(2, 0)), 'crossing segments');
  S2.A := Point2D(0, 1); S2.B := Point2D(4, 1);
  Check(not SegmentIntersection(S1, S2, P), 'parallel segments');

  Sq := TRectangle.CreateRect(0, 0, 2, 2, 'square');
  try
    Check(SameValue(Sq.Area, 4.0) and SameValue(Sq.Perimeter, 8.0), 'square area and perimeter');
    Check(Sq.Contains(Point2D(1, 1)) and not Sq.Contains(Point2D(3, 1)), 'square contains');
    Check(Sq.Contains(Point2D(2, 1)), 'point on the edge counts as inside');
    Check(SamePoint(Sq.Centroid, Point2D(1, 1)), 'square centroid');
    Check(Sq.IsConvex, 'square is convex');
    M := RotationMatrix(Pi / 4, Point2D(1, 1));
    Sq.Transform(M);
    Check(SameValue(Sq.Area, 4.0, 1E-9), 'area survives rotation');
    Sq.Transform(ScalingMatrix(-1, 1));
    Check(Sq.SignedArea > 0, 'mirroring keeps counter-clockwise order');
  finally
    Sq.Free;
  end;

  Tri := TTriangle.CreateTri(Point2D(0, 0), Point2D(0, 3), Point2D(4, 0));
  try
    Check(Tri.SignedArea > 0, 'triangle reordered counter-clockwise');
    Check(SameValue(Tri.Area, 6.0), 'area of the 3-4-5 triangle');
  finally
    Tri.Free;
  end;

  RandSeed := 20240611;
  Cloud := RandomPoints(200, 100, 50);
  Hull := ConvexHull(Cloud);
  Check(Length(Hull) >= 3, Format('hull of %d points has %d vertices', [Length(Cloud), Length(Hull)]));
  Check(PolygonSignedArea(Hull) > 0, 'hull is counter-clockwise');
  Sq := TPolygon.CreateFrom(Hull, 'hull');
  try
    Check(Sq.IsConvex, 'hull is convex');
    for I := 0 to High(Cloud) do
      if not Sq.Contains(Cloud[I]) then
      begin
        Check(False, 'point ' + FormatPoint(Cloud[I]) + ' outside its own hull');
        Break;
      end;
  finally
    Sq.Free;
  end;
  if FailCount = 0 then WriteLn('All checks passed.') else WriteLn(FailCount, ' check(s) failed.');
end;

const
  DemoShapes =
    '# demo scene' + #13#10 +
    'rect     floor   0 0 40 4' + #13#10 +
    'circle   sun     32 17 4' + #13#10 +
    'triangle roof    6 12 18 20 30 12' + #13#10 +
    'rect     house   8 4 20 8' + #13#10 +
    'polygon  flag    2 14 2 20 5 19 2 18' + #13#10 +
    'hexagon  nut     1 1 1';

procedure RunDemo;
var
  Shapes: TShapeList;
  Script: TStringList;
  View: TShapeView;
  Stats: TShapeStatsArray;
  Msg: TMessage;
  I, N: Integer;
  Hit: IShape;
begin
  Shapes := TShapeList.Create;
  Script := TStringList.Create;
  View := nil;
  try
    Script.Text := DemoShapes;
    N := ParseShapes(Script, Shapes);
    WriteLn(Format('%d items read, %d in the list', [N, Shapes.Count]));
    Shapes.SortByArea;
    Stats := Shapes.Stats;
    WriteLn(Format('%-10s %-16s %10s %10s %8s', ['name', 'kind', 'area', 'perimeter', 'compact']));
    for I := Low(Stats) to High(Stats) do
      with Stats[I] do
        WriteLn(Format('%-10s %-16s %10.2f %10.2f %8.3f', [Name, Kind, Area, Perimeter, Compactness]));
    WriteLn(Format('Total area %.2f, largest is %s', [Shapes.TotalArea, Shapes.Largest.Name]));

    View := TShapeView.Create(Shapes);
    Msg.Msg := WM_SHAPEADDED; Msg.WParam := 1; Msg.LParam := 0;
    View.Dispatch(Msg);
    Msg.Msg := WM_PAINT;
    View.Dispatch(Msg);
    View.Print;
    Msg.Msg := WM_ZOOM; Msg.LParam := 200;     // twice as close
    View.Dispatch(Msg);
    Msg.Msg := WM_PAINT;
    View.Dispatch(Msg);
    View.Print;
    Msg.Msg := $7FFF;                           // nobody handles this one
    View.Dispatch(Msg);

    Hit := Shapes.HitTest(Point2D(20, 15));
    if Hit <> nil then
      WriteLn('At (20, 15): ', (Hit as IDescribable).Describe)
    else
      WriteLn('At (20, 15): nothing');
  finally
    View.Free;
    Script.Free;
    Shapes.Free;
  end;
end;

begin
  Verbose := FindCmdLineSwitch('v', ['-', '/'], True);
  RegisterShapeClass(TCircle);
  RegisterShapeClass(TPolygon);
  RegisterShapeClass(TRectangle);
  RegisterShapeClass(TTriangle);
  try
    RunChecks;
    WriteLn;
    RunDemo;
    // RunTimings;   { only for profiling builds }
  except
    on E: Exception do
    begin
      WriteLn(E.ClassName, ': ', E.Message);
      ExitCode := 1;
    end;
  end;
  if FailCount > 0 then ExitCode := 2;
  if FindCmdLineSwitch('wait', ['-', '/'], True) then
  begin
    Write('Press Enter...');
    ReadLn;
  end;
end.
