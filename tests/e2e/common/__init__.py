"""What the three end-to-end suites share: deadline waits, the lifetime of the processes a run
starts, the X session, the suite's registry and runner, the layout read from src/Unit1.ui,
the cases that are the same on every system and the storm."""
