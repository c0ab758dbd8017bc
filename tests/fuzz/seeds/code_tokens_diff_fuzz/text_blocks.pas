unit Blocks;
interface
const
  Html = '''
    <h2>Logged as {{:username}} </h2>
      <a href="http://x">  link</a>
    ''';
  Quoted = '''''
    it''s ''' here, and ''''
       '''
    ''''';
implementation
procedure Outer;
  procedure Inner;
  begin
    if Ready then
    begin
      while More do
      begin
        Show(  '''
  left of the close
          deeper
    ''' ,Caption);
        S := '''
          x := 1;  // not code
          ''' + Tail;
        Send('''
          {$IFDEF} (* no comment *)
          ''');
      end;
    end;
  end;
begin
end;
end.
