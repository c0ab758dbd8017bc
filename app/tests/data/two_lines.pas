{one}
{two}
