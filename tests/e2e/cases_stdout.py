"""Standard output: to a file, a terminal, a pipe whose reader has gone, a full device, and closed."""
