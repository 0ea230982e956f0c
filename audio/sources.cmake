# Audio: the sound interface, the registry, channels and music, and the TARN mixer.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/audio/sound_implementation.cpp
  ${PROJECT_SOURCE_DIR}/audio/sound_registry.cpp
  ${PROJECT_SOURCE_DIR}/audio/sound_channels.cpp
  ${PROJECT_SOURCE_DIR}/audio/sound_music.cpp
  ${PROJECT_SOURCE_DIR}/audio/sound_system.cpp
  ${PROJECT_SOURCE_DIR}/audio/tarn/sound_imp_tarn.cpp
  ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_library.cpp
  ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_sample.cpp
  ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_stream.cpp
  ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_vorbis.cpp
  ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_errors.cpp
  # The memory output is part of every build: unit tests run it under Wine too.
  ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_memory_device.cpp
)
if(ORVEK_WIN32)
  target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_dsound_win32.cpp)
  # Static libogg and libvorbis from the Windows dependency build (CMAKE_PREFIX_PATH, which lies
  # outside the cross compiler's root; Ogg first so that Vorbis finds its dependency through Ogg_DIR).
  find_package(Ogg CONFIG REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  find_package(Vorbis CONFIG REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  target_link_libraries(orvek_engine PUBLIC Vorbis::vorbisfile Vorbis::vorbis Ogg::ogg)
else()
  # The native runtime plays through SDL's audio; without SDL2 the host build runs silent.
  if(ORVEK_SDL)
    target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_sdl_device.cpp)
  else()
    target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/audio/tarn/tarn_device_host.cpp)
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ORVEK_VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
  target_link_libraries(orvek_engine PUBLIC PkgConfig::ORVEK_VORBIS)
endif()
