// Tiled's scripting API stood in, for testing a Tiled extension without Tiled: runs the extension
// with the globals Tiled gives a script, plays the designer's steps a scenario names, and prints
// what the extension asked of Tiled, in order, and the map's layers at the end, as JSON:
// {"asked": [...], "layers": [...], "currentLayer": NAME}.
//   node tiledStandIn.js EXTENSION SCENARIO
// SCENARIO is JSON: "map", the open map's path; "files", paths and their text, the only files
// there are; "layers", the map's layers ({"name", "tile": true} or {"name", "locked", "objects"}),
// by default a terrain tile layer and the export's two object layers; "commands", what each
// command the extension runs does, in turn: "output" and "status", "writes" (files it writes,
// path and text) and "endless" (it never ends by itself); and "steps": "open" (Tiled opens the
// map), "trigger ID" (an action runs) or "activate N" (the designer activates the Nth issue
// posted, from 0).
// The current layer is the first tile layer; as in Tiled, selecting objects makes their layer the
// current one, and a polyline's points are relative to its object.
"use strict";
const fs = require("fs");
const vm = require("vm");

const [extensionPath, scenarioPath] = process.argv.slice(2);
const scenario = JSON.parse(fs.readFileSync(scenarioPath, "utf8"));
const files = scenario.files || {};
const commands = (scenario.commands || []).slice();
const asked = [];
const callbacks = [];
const actions = {};
const openedHandlers = [];
const tileSize = 16;
let clock = 1000; // ms: each file written is newer than the one before
const modified = {};
let macroDepth = 0;

function write(path, text) {
    files[path] = text;
    clock += 1000;
    modified[path] = clock;
}
Object.keys(files).forEach((path) => { modified[path] = clock; });

const shapes = { Rectangle: 0, Polygon: 1, Polyline: 2, Ellipse: 3, Text: 4, Point: 5 };

class MapObject {
    constructor(shape, name) {
        this.shape = shape;
        this.name = name;
        this.x = 0;
        this.y = 0;
        this.polygon = [];
        this.layer = null;
    }
}
Object.assign(MapObject, shapes);

class ObjectGroup {
    constructor(name) {
        this.name = name;
        this.locked = false;
        this.objects = [];
        this.isTileLayer = false;
        this.isObjectLayer = true;
    }
    addObject(object) {
        object.layer = this;
        this.objects.push(object);
    }
    get objectCount() { return this.objects.length; }
}

function layerOf(given) {
    if (given.tile) {
        return { name: given.name, isTileLayer: true, isObjectLayer: false, locked: false };
    }
    const layer = new ObjectGroup(given.name);
    layer.locked = !!given.locked;
    (given.objects || []).forEach((each) => {
        const object = new MapObject(each.shape, each.name);
        Object.assign(object, { x: each.x, y: each.y, polygon: each.polygon || [] });
        layer.addObject(object);
    });
    return layer;
}

const layers = (scenario.layers ||
                [{ name: "terrain", tile: true }, { name: "starts", locked: true },
                 { name: "play from here" }]).map(layerOf);

function edited(call, layer) {
    asked.push({ call, name: layer.name, inMacro: macroDepth > 0 });
}

const map = {
    isTileMap: true,
    fileName: scenario.map,
    tileWidth: tileSize,
    tileHeight: tileSize,
    modified: false,
    currentLayer: layers.find((layer) => layer.isTileLayer) || layers[0],
    selectedArea: {
        set(rect) { asked.push({ call: "select", rect }); },
        add(rect) { asked.push({ call: "addToSelection", rect }); },
    },
    get selectedObjects() { return this.selection || []; },
    set selectedObjects(objects) {
        asked.push({ call: "selectObjects", names: objects.map((object) => object.name) });
        this.selection = objects;
        if (objects.length > 0) {
            this.currentLayer = objects[0].layer;
        }
    },
    get layers() { return layers.slice(); },
    get layerCount() { return layers.length; },
    layerAt(index) { return layers[index]; },
    insertLayerAt(index, layer) {
        edited("insertLayer", layer);
        layers.splice(index, 0, layer);
    },
    removeLayerAt(index) {
        edited("removeLayer", layers[index]);
        layers.splice(index, 1);
    },
    macro(text, run) {
        asked.push({ call: "macro", text });
        macroDepth += 1;
        run();
        macroDepth -= 1;
    },
};

function issue(call) {
    return (text, activated) => {
        asked.push({ call, text, activatable: typeof activated === "function" });
        callbacks.push(activated);
    };
}

const tiled = {
    activeAsset: map,
    mapEditor: {
        currentMapView: { centerOn(x, y) { asked.push({ call: "centerOn", x, y }); } },
    },
    log(text) { asked.push({ call: "log", text }); },
    warn: issue("warn"),
    error: issue("error"),
    alert(text) { asked.push({ call: "alert", text }); },
    trigger(id) { asked.push({ call: "trigger", id }); },
    registerAction(id, run) {
        actions[id] = run;
        return {};
    },
    extendMenu() {},
    assetOpened: { connect(handler) { openedHandlers.push(handler); } },
    mapFormat(name) {
        return {
            write(written, path) {
                asked.push({ call: "writeMap", format: name, path, map: written.fileName });
                if ((scenario.unwritable || []).includes(path)) {
                    return "Permission denied";
                }
                write(path, "the map as Tiled shows it");
                return undefined;
            },
        };
    },
};

class TextFile {
    constructor(path) { this.path = path; }
    readAll() { return files[this.path]; }
    close() {}
}
TextFile.ReadOnly = 1;

class Process {
    start(program, args) {
        const workingDirectory = this.workingDirectory;
        asked.push({ call: "start", program, arguments: args, workingDirectory });
        this.answer = commands.shift();
        if (this.answer === undefined) {
            return false;
        }
        Object.entries(this.answer.writes || {}).forEach(([path, text]) => write(path, text));
        return true;
    }
    waitForFinished() { return !this.answer.endless || this.killed === true; }
    kill() {
        asked.push({ call: "kill" });
        this.killed = true;
    }
    readStdOut() { return this.answer.output; }
    readStdErr() { return ""; }
    get exitCode() { return this.answer.status; }
}

const context = {
    tiled,
    TextFile,
    Process,
    MapObject,
    ObjectGroup,
    File: {
        exists: (path) => Object.prototype.hasOwnProperty.call(files, path),
        lastModified: (path) => new Date(modified[path]),
    },
    Qt: {
        rect: (x, y, width, height) => ({ x, y, width, height }),
        point: (x, y) => ({ x, y }),
    },
};
vm.runInNewContext(fs.readFileSync(extensionPath, "utf8"), context, { filename: extensionPath });

for (const step of scenario.steps) {
    const [what, argument] = step.split(" ");
    if (what === "open") {
        openedHandlers.forEach((handler) => handler(map));
    } else if (what === "trigger") {
        actions[argument]();
    } else if (what === "activate") {
        callbacks[Number(argument)]();
    } else {
        throw new Error("no such step: " + step);
    }
}
const shown = layers.map((layer) => ({
    name: layer.name,
    locked: layer.locked,
    objects: (layer.objects || []).map(({ name, shape, x, y, polygon }) =>
        ({ name, shape, x, y, polygon })),
}));
process.stdout.write(JSON.stringify({ asked, layers: shown, currentLayer: map.currentLayer.name }) +
                     "\n");
