// Placeholder until the run is written.
