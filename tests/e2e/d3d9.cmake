# The frame loop end to end with the Direct3D 9 renderer (Windows builds): the good test program runs
# a few frames with the real device under Wine, and the log shows the device coming up and going down
# with every Direct3D object released.
if(ORVEK_WIN32)
  orvek_e2e(d3d9_frame_loop --program $<TARGET_FILE:test_prog_good> --exit 0 --env ORVEK_RENDERER=d3d9
    --expect "Using static RendImp."
    --expect "Renderer Initializing: 800x600 windowed.."
    --expect "D3D9 is using hardware vertex processing."
    --expect "Direct3D9 device created."
    --expect "Vertex Shader level "
    --expect "Renderer Initialization done."
    --expect "test-prog: draw 6"
    --expect "test-prog: shutdown"
    --expect "RendImpD3D9::Shutdown.."
    --absent "Unable to CreateDevice."
    --absent "reference count")
endif()
