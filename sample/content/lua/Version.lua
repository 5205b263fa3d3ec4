-- The content version these scripts came with.
SampleContentVersion = "1.0.0.0"
