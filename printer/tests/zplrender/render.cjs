// Renders ZPL jobs to PNG files with an independent ZPL renderer, for the
// output-check tests. Usage: node render.cjs manifest.json, where the manifest
// is an array of {"zpl", "png", "widthMm", "heightMm", "dpmm"}; the ZPL files
// hold UTF-8 field data, as the printer reads it. Exits non-zero,
// with the reason on stderr, when a job cannot be rendered.
'use strict';
const fs = require('fs');
const { ready } = require('zpl-renderer-js');

async function main() {
  const manifest = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
  const { api } = await ready;
  for (const job of manifest) {
    const zpl = fs.readFileSync(job.zpl, 'utf8');
    const png = await api.zplToBase64Async(zpl, job.widthMm, job.heightMm, job.dpmm);
    fs.writeFileSync(job.png, Buffer.from(png, 'base64'));
  }
}

main().then(
  () => process.exit(0),
  (e) => {
    process.stderr.write(`zpl render failed: ${e && e.stack ? e.stack : e}\n`);
    process.exit(2);
  });
