program Demo;
begin
	writeln(1)
end.
