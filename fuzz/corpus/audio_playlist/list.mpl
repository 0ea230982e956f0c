music/a.ogg

  skipped
music/b.wav
	x
