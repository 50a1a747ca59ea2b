// The audio worklet loads this file as a module of its own: make the factory
// reachable from the worklet's script too.
globalThis.VelmoraProgram = VelmoraProgram;
