// Linked into the browser build (--js-library): SDL's audio for emscripten calls these two helpers
// of emscripten's own library without asking for them, so they are asked for here.
mergeInto(LibraryManager.library, {
  zv_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  zv_sdl_audio_helpers: function() {},
});
